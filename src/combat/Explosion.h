// A growing damage sphere (data/templates/combat/Explosion.json): hurts and launches the
// player, damages each enemy once, breaks props, shatters glass, ignites, pushes loose bodies
// and turns projectiles, loses a third of its damage halfway and fades out harmlessly at full
// size. Projectiles, grenades, the shotgun and bosses spawn it and set its plain fields.
#pragma once
#include <string>
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
class Light;
class MeshRenderer;
class SphereCollider;
}  // namespace engine

namespace game {

class Explosion : public engine::Behaviour {
public:
    int damage = 0;        // to the player; enemies take damage / 10
    float maxSize = 0;     // radius at which it fades
    float speed = 0;       // growth rate; 0 becomes 1
    bool enemy = false;
    bool friendlyFire = false;
    bool safeForPlayer = false;
    bool ignite = false;
    float enemyDamageMultiplier = 1;  // extra factor on dead bodies
    std::string hitterWeapon;
    engine::LayerMask lmask;          // what blocks the blast
    engine::Ref<engine::GameObject> explosionChunk;
    bool lowQuality = false;

    // Running state.
    bool harmless = false, fading = false, halved = false;
    std::vector<engine::Ref<engine::Collider>> hitColliders;
    engine::Ref<engine::SphereCollider> scol;
    engine::Ref<engine::Light> light;
    engine::Ref<engine::MeshRenderer> mr;
    engine::Color materialColor;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Fade();
    void BecomeHarmless() { harmless = true; }
    float Radius() const;

    static void Describe(engine::Schema<Explosion>& s);

private:
    bool LineOfFire(engine::Collider& other, engine::Collider*& blocker) const;
    bool SpentOn(engine::Collider& other) const;
    void HitPlayer(engine::Collider& other);
    void HitEnemy(engine::Collider& other);
    void HitProp(engine::Collider& other);
    void Push(engine::Collider& other);
    void MakeChunks();
    void ReachPlayer();
};

// Beyond this distance from the centre a loose body is no longer pushed sideways (metres).
inline constexpr float kExplosionPushReach = 5;
// The sideways push per metre inside that reach; its upward part is fixed.
inline constexpr float kExplosionPushPerMetre = 7500, kExplosionPushUp = 18750;

// The push a loose body at offset from the centre gets: sideways falls with distance and is
// never turned into a pull beyond the reach.
engine::Vector3 ExplosionPush(engine::Vector3 offset);

}  // namespace game
