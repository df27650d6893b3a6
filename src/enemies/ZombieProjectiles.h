// The ranged husk's brain: spots its target, keeps its distance or flees, and throws or
// shoots a projectile between the clip's events, optionally with a melee swing of its own.
// Switches set per object make it stationary, a wanderer, afraid or a chaser. The body
// calls CancelAttack when it starts to fall and DamageEnd at death.
#pragma once
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class NavMeshAgent;
class TrailRenderer;
}  // namespace engine

namespace game {

class EnemyIdentifier;
class SwingCheck2;
class Zombie;

class ZombieProjectiles : public engine::Behaviour {
public:
    bool stationary = false;  // never walks; attacks at any distance
    bool smallRay = false;
    bool wanderer = false;    // keeps walking while attacking; wanders after each throw
    bool afraid = false;      // flees a target closer than 15
    bool chaser = false;      // chases, and attacks only up close or when the cooldown is exactly spent
    bool hasMelee = false;
    engine::Vector3 targetPosition;  // flee destination
    float coolDown = 0;
    engine::Ref<engine::TrailRenderer> tr;  // swing trail, first in children
    engine::Ref<engine::GameObject> projectile;
    engine::Ref<engine::Transform> shootPos;
    engine::Ref<engine::GameObject> head;  // eye point for the line of sight
    bool playerSpotted = false;
    engine::LayerMask lookForPlayerMask;
    bool seekingPlayer = true;
    bool musicRequested = false;
    engine::Ref<engine::GameObject> decProjectileSpawner;
    engine::Ref<engine::GameObject> decProjectile;
    bool swinging = false;
    engine::Ref<engine::Transform> aimer;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    void SlowUpdate();
    void Swing();
    void Melee();
    void CancelAttack();

    // Clip events.
    void MeleePrep();
    void MeleeDamageStart();
    void MeleeDamageEnd();
    void SwingEnd();
    void SpawnProjectile();
    void DamageStart();
    void ThrowProjectile();
    void ShootProjectile();
    void DamageEnd();

    static void Describe(engine::Schema<ZombieProjectiles>& s);

private:
    bool Ready() const;  // grounded, agent enabled, alive, target set
    bool CanSee() const;
    void FaceTarget();
    void WalkToGroundUnderTarget();
    void DropHeldProjectile();
    void ReleaseAgent();
    void SetupProjectile(engine::GameObject* shot, float hardSpeedFactor);
    void RequestMusic();
    engine::TrailRenderer* Trail();
    float AgentSpeed() const;

    engine::Ref<Zombie> zmb;
    engine::Ref<engine::GameObject> player, camObj;
    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> currentProjectile;
    engine::Ref<engine::GameObject> currentDecProjectile;
    int difficulty = 2;
    float coolDownReduce = 0;
    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<engine::GameObject> origWP;
    bool aiming = false;
    engine::Quaternion origRotation;
    float aimEase = 0;
    std::vector<engine::Ref<SwingCheck2>> swingChecks;
    float lengthOfStop = 0;
};

}  // namespace game
