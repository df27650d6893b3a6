// The sword machine's brain on a Machine body: it chases its target, picks its attacks by
// distance, phase and adaptive chances (shotgun, running swing, combo, spiral and aimed sword
// throws), opens the parry window with its heated sword, is knocked down by parries, enrages,
// and as a boss loses its gun arm to start its second phase. The attack clips' events call
// its operations; the body owns health and death.
#pragma once
#include <memory>
#include <vector>
#include "enemies/EnemyIdentifier.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioSource;
class Material;
class NavMeshAgent;
class Renderer;
class Rigidbody;
class TrailRenderer;
}  // namespace engine

namespace game {

class CheckPoint;
class Door;
class EnemyShotgun;
class GroundCheckEnemy;
class Machine;
class ThrownSword;

class SwordsMachine : public engine::Behaviour {
public:
    // Level data.
    bool friendly = false;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> targetZone;
    float phaseChangeHealth = 0;
    bool firstPhase = true;
    bool bothPhases = false;
    bool eternalRage = false;
    bool enraged = false;
    bool bossVersion = false;  // the boss fight: heals the player at the phase change, drops the gun
    std::vector<engine::Ref<engine::GameObject>> thrownSword;  // by throw type; 1 spiral, 2 aimed
    engine::Ref<engine::Transform> handTransform;
    engine::LayerMask swordThrowMask;
    engine::Ref<engine::GameObject> shotgunPickUp;
    engine::Ref<engine::Transform> rightArm;
    engine::Ref<engine::Transform> secondPhasePosTarget;
    engine::Ref<CheckPoint> cpToReset;
    engine::Ref<engine::GameObject> activateOnPhaseChange;
    std::vector<engine::Ref<Door>> doorsInPath;
    engine::Ref<engine::TrailRenderer> swordTrail;
    engine::Ref<engine::Renderer> swordMR;
    std::shared_ptr<engine::Material> heatMat, enragedMaterial;
    engine::Ref<engine::Transform> head;
    engine::Ref<engine::GameObject> flash, gunFlash, swingSound, bigPainSound, enrageEffect;

    // Running state others read.
    std::vector<engine::Ref<EnemyIdentifier>> enemyTargets;
    bool targetingEnemy = false;
    engine::Ref<EnemyIdentifier> targetedEnemy;
    bool active = true;
    bool inAction = false;
    bool inSemiAction = false;
    bool moveAtTarget = false;
    engine::Vector3 moveTarget;
    float moveSpeed = 0;
    bool runningAttack = true;
    float runningAttackCharge = 0;
    float runningAttackChance = 50, swordThrowChance = 50, spiralSwordChance = 50;
    float swordThrowCharge = 3;
    int throwType = 0;
    engine::Ref<engine::GameObject> currentThrownSword;
    engine::Vector3 targetFuturePos;
    int damage = 0;
    bool damaging = false;
    bool shotgunning = false;
    bool gunDelay = true;
    bool usingShotgun = false;
    float rageLeft = 0;
    engine::Ref<engine::GameObject> currentEnrageEffect;
    bool knockedDown = false;
    bool downed = false;
    float idleFailsafe = 1;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

    // From the body and the thrown sword.
    void Knockdown(bool light);
    void Enrage();
    void Down();
    void CheckLoop();
    void PlayerBeenHit();
    // Attack starts.
    void SwordThrow();
    void RunningSwing();
    void SwordSpiral();
    void Combo();
    // The clips' events.
    void StartMoving();
    void StopMoving();
    void LookAt();
    void StopAction();
    void SemiStopAction();
    void HeatSword();
    void HeatSwordThrow();
    void CoolSword();
    void DamageStart();
    void DamageStop();
    void ShootGun();
    void StopShootAnimation();
    void FlashGun();
    void SwordSpawn();
    void SwordCatch();
    void Disappear();
    void ShootDelay();
    void EndFirstPhase();

    static void Describe(engine::Schema<SwordsMachine>& s);

private:
    void Think(float distance);
    void FriendlyTargeting();
    void ChooseNearestTarget();
    void StopShotgunAim();
    void StartAttack(const char* trigger, float speed, int attackDamage);
    void FlatLookAt(engine::Vector3 point);
    void AgentOnWhenGrounded();
    void HideSword();
    void ShowCoolSword();
    bool Grounded() const;
    engine::Vector3 TargetVelocity() const;
    void Lie(const char* state);

    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Animator> anim;
    engine::Ref<Machine> mach;
    engine::Ref<GroundCheckEnemy> gc;
    engine::Ref<EnemyShotgun> shotgun;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::Renderer> smr;
    engine::Ref<engine::AudioSource> swordAud, enrageAud;
    std::shared_ptr<engine::Material> origMat, normalMaterial;
    float normalAnimSpeed = 1, normalMovSpeed = 0;
    int difficulty = 2;
    bool started = false;
};

}  // namespace game
