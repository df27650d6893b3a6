// The player's melee arm (data/templates/combat/Arm.json), one per arm variant under the
// FistControl. The punch key starts a punch; the clip's ActiveStart frame parries projectiles
// in front of the camera, hits an enemy or a wall, and picks up, socket-places or throws an
// item. Parry is the game's one parry reward (full heal, flash, style "PARRY"): enemies whose
// melee window is punched call it too; beams and coins call ParryFlash for an interruption.
// In shop mode (a shop or screen zone) the arm taps instead: the crosshair is the pointer of
// the world-space screens, and fire pressed and released are the pointer going down and up.
#pragma once
#include <memory>
#include <string>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Collider;
class Light;
struct RaycastHit;
class TrailRenderer;
}  // namespace engine

namespace game {

class CameraController;
class FistControl;
class InputManager;
class NewMovement;
class Projectile;
class ProjectileParryZone;

enum class FistType : int { Standard = 0, Heavy = 1, Spear = 2 };

class Punch : public engine::Behaviour {
public:
    FistType type = FistType::Standard;
    std::string hitter;
    float damage = 0;
    float screenShakeMultiplier = 1;
    float force = 0;
    bool tryForExplode = false;
    float cooldownCost = 0;
    bool ready = true;
    engine::LayerMask deflectionLayerMask, ignoreEnemyTrigger, environmentMask;
    engine::Ref<engine::GameObject> parriedProjectileHitObject;
    engine::Ref<engine::GameObject> dustParticle, currentDustParticle;
    std::shared_ptr<engine::AudioClip> normalHit, heavyHit, specialHit;
    engine::Ref<engine::GameObject> blastWave;
    engine::Ref<engine::GameObject> shell;
    engine::Ref<engine::Transform> shellEjector;
    engine::Ref<engine::Transform> holder;
    bool holding = false;
    engine::Ref<engine::GameObject> heldItem;
    bool holdingInput = false;
    bool returnToOrigRot = false;
    bool shopping = false;
    int shopRequests = 0;
    bool crowdReactions = false;

    int parries = 0;       // parry rewards given
    int parryFlashes = 0;  // flashes shown

    // Found at start.
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::AudioSource> aud, aud2;
    engine::Ref<engine::Light> parryLight;
    engine::Ref<engine::GameObject> parryFlash;
    engine::Ref<FistControl> fc;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Parry();
    void ParryFlash();
    void hideFlash();
    void CoinFlip();
    void EquipAnimation();
    void ShopMode();
    void StopShop();
    void ParryProjectile(Projectile* p);
    // Clip events.
    void ActiveStart();
    void ActiveEnd();
    void ReadyToPunch();
    void BlastCheck();
    void Eject();

    // The FistControl let the held item go: the arm stops holding it.
    void ForgetHeldItem();

    static void Describe(engine::Schema<Punch>& s);

private:
    void FindParts();
    void StartPunch();
    bool TryParry(engine::Vector3 from, engine::Vector3 dir);
    void HitEnemy(const engine::RaycastHit& hit);
    void HitWall(engine::Vector3 point, engine::Vector3 normal, engine::Collider* collider);
    void HitItem(engine::GameObject* target);
    void PickUp(engine::GameObject* item);
    void PutIn(engine::GameObject* zoneObj);
    void Throw();
    void TakeHeldItem();
    void AimParentAt(engine::Vector3 point);
    void PlayHit(const std::shared_ptr<engine::AudioClip>& clip, float volume);
    void Shake(float amount);
    engine::Transform* Aim();  // the camera's transform, or the arm's own without a camera

    engine::Ref<engine::Transform> cam;
    engine::Ref<CameraController> cc;
    engine::Ref<InputManager> inman;
    engine::Ref<engine::TrailRenderer> trail;
    engine::Ref<ProjectileParryZone> parryZone;
    bool parryZoneLooked = false;

    // The tapping mode's pointer: what the crosshair is over, what took the press.
    void Tap();
    void StopTapping();
    engine::Ref<engine::GameObject> tapOver_, tapPress_;
    bool tapHeld_ = false;
};

}  // namespace game
