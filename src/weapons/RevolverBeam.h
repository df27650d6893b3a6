// The game's one hitscan shot: revolver shots, charged shots, rail shots, armour
// reflections and beams handed on by coins are all beam objects made from a template.
// On start it casts, delivers its hits (one, or a piercing walk that steps on a timer),
// draws its line and fades away. Spawners place it and fill a few fields before it starts.
#pragma once
#include <vector>
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class LineRenderer;
class Light;
class AudioSource;
}  // namespace engine

namespace game {

class CameraController;
class EnemyIdentifier;
class GunControl;
class StyleHUD;

enum class BeamType : int { Revolver = 0, Railgun = 1 };

// One entry of a piercing walk; entries sort by distance along the sweep.
struct RaycastResult {
    float distance = 0;
    engine::Ref<engine::Transform> transform;
    engine::RaycastHit rrhit;

    explicit RaycastResult(const engine::RaycastHit& hit)
        : distance(hit.distance), transform(hit.transform), rrhit(hit) {}
    bool operator<(const RaycastResult& o) const { return distance < o.distance; }
};

class RevolverBeam : public engine::Behaviour {
public:
    // Template and spawner fields (copied into clones).
    BeamType beamType = BeamType::Revolver;
    int gunVariation = 0;
    engine::Vector3 alternateStartPoint;  // zero: the beam's own position
    bool quickDraw = false;
    float damage = 1;
    int hitAmount = 1;         // 1 single shot; more: a piercing shot with this many hits in all
    int maxHitsPerTarget = 0;  // 0 means 99, but only after the first step of the walk
    int bulletForce = 0;
    int bodiesPierced = 0;
    bool noMuzzleflash = false;
    bool fake = false;
    engine::Ref<engine::GameObject> hitParticle, ricochetSound, enemyHitSound;
    std::vector<engine::Ref<EnemyIdentifier>> hitEids;
    // Spawner: the barrel the line and the muzzle flash start from while the beam lives;
    // the gun kicks and turns with the view after the shot, and a start left where the
    // barrel was shows the beam beside the gun. Not copied: reflections start where they bounce.
    engine::Ref<engine::Transform> muzzle;

    // The shot's own state.
    std::vector<RaycastResult> hitList;
    int enemiesPierced = 0;
    int currentHits = 0;
    engine::RaycastHit hit;
    engine::Vector3 shotHitPoint;
    std::vector<engine::RaycastHit> allHits;
    bool didntHit = false;
    bool fadeOut = false;
    int enemyLayerMask = 0, pierceLayerMask = 0, ignoreEnemyTrigger = 0;
    engine::Ref<engine::LineRenderer> lr;
    engine::Ref<engine::Light> muzzleLight;
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<CameraController> cc;
    engine::Ref<GunControl> gc;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void Shoot();
    void ExecuteHits(const engine::RaycastHit& target);
    void PiercingShotOrder();
    void PiercingShotCheck();
    void FakeShoot(engine::Vector3 target);

    // The line's start: the alternate start point, or the beam's own position.
    engine::Vector3 StartPoint() const;
    // The line as drawn, and its width multiplier as it fades to 0.
    engine::Vector3 lineStart() const { return lineStart_; }
    engine::Vector3 lineEnd() const { return lineEnd_; }
    float width() const { return width_; }

    static void Describe(engine::Schema<RevolverBeam>& s);

private:
    void BuildMasks();
    void SingleShot();
    void PiercingShot();
    // Runs walk steps until one has to wait; returns the delay it set, or 0 when the walk ended.
    void Walk();
    enum class Step { Next, Wait, Stop };
    Step WalkStep(float& delay);
    Step HitEnemy(const RaycastResult& entry, EnemyIdentifier* eid, bool lastEntry, float& delay);
    engine::GameObject* Reflect(engine::Vector3 point, engine::Vector3 normal, bool active,
                                engine::Collider* bouncedOff = nullptr);
    void HandToCoin(engine::GameObject* coinObject, engine::Vector3 point);
    void BreakBreakable(engine::GameObject* obj, bool canBreak);
    void SpawnAt(engine::GameObject* effect, engine::Vector3 point);
    void PlaceHitParticle(engine::Vector3 point, const engine::Vector3* facing);
    void DrawLine(engine::Vector3 start, engine::Vector3 end);
    void PlaceMuzzleFlash(engine::Vector3 start);
    void Shake(float amount);
    StyleHUD* Style();
    void FindSlots();
    float width_ = 1;
    engine::Vector3 lineStart_, lineEnd_;
    bool started_ = false;
    // The armour a reflection left: its sweep starts inside that plate and must not meet it again.
    engine::Ref<engine::Collider> bouncedOff_;
};

}  // namespace game
