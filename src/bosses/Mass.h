// The mass's brain on a Statue body: a huge stationary boss that turns in place and switches
// between a scout form (explosive lobs) and a battle form (swings and shockwave slams), throws
// its tail spear beside every form but scout, and below crazyModeHealth goes crazy for good.
// Its clips reach it through the MassAnimationReceiver on the model; spears report back.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Callbacks.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class AudioSource;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace game {

class EnemyIdentifier;
class MassSpear;
class Statue;
class SwingCheck2;

class Mass : public engine::Behaviour {
public:
    // Set by the level.
    float crazyModeHealth = 0;
    std::vector<engine::Ref<engine::Transform>> shootPoints;  // right arm, left arm, slam point
    engine::Ref<engine::Transform> tailEnd;
    engine::Ref<engine::GameObject> homingProjectile, explosiveProjectile, slamExplosion, spear, spearFlash;
    engine::Ref<engine::GameObject> windupSound, regurgitateSound, bigPainSound;
    std::shared_ptr<engine::Material> highVisShockwave;
    engine::Ref<engine::GameObject> enrageEffect;
    std::shared_ptr<engine::Material> enrageMaterial;
    std::vector<engine::Ref<engine::GameObject>> activateOnEnrage;
    engine::CallbackList onDead;
    // The body's weak points (the first for scout, the second for battle), chest and mesh.
    std::vector<engine::Ref<engine::GameObject>> extraDamageZones;
    engine::Ref<engine::Transform> chest;
    engine::Ref<engine::Renderer> smr;

    // Running state.
    engine::Ref<engine::Transform> target;
    engine::Vector3 targetPos;
    engine::Quaternion targetRot;
    bool battleMode = false;
    bool crazyMode = false;
    float transformCooldown = 10;
    bool walking = false;
    float walkWeight = 0;
    bool inAction = false, inSemiAction = false;
    float attackCooldown = 2;
    float swingCooldown = 2;
    bool attackedOnce = false;
    float playerDistanceCooldown = 1.5f;
    float spearCooldown = 5;
    bool spearShot = false;
    engine::Ref<engine::GameObject> tailSpear;
    int crazyPoint = 0;
    engine::Ref<engine::GameObject> currentEnrageEffect;
    bool dead = false, hasdiedevent = false;
    int difficulty = 2;
    engine::Ref<engine::Animator> anim;
    engine::Ref<Statue> stat;
    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<MassSpear> tempSpear;
    std::vector<engine::Ref<SwingCheck2>> swingChecks;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Form changes and attack starts.
    void ToBattle();
    void ToScout();
    void SwingAttack();
    void BattleSlam();
    void ExplosiveAttack();
    void HomingAttack();
    // Called by the clips through the receiver.
    void SlamImpact();
    void SwingStart();
    void SwingEnd();
    void ShootExplosive(int arm);
    void ShootHoming(int arm);
    void CrazyReady();
    void CrazyShoot();
    void Enrage();
    void ReadySpear();
    void ShootSpear();
    void StopAction();
    // Called by the spear.
    void SpearReturned();
    void SpearParried();

    float BodyHealth() const;

    static void Describe(engine::Schema<Mass>& s);

private:
    void Death();
    void Turn(float dt);
    void FaceTarget();
    engine::GameObject* SpawnShockwave(engine::Vector3 at, engine::Quaternion rot, int damage, float speed, float maxSize);
    engine::Transform* ShootPoint(int i) const;
    void PlaySound(const engine::Ref<engine::GameObject>& sound, engine::Transform* at, float pitch, float volume);
};

}  // namespace game
