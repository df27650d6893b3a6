// The floating head: its own body and brain (enemy type Spider). It drifts after the player on
// its agent, fires bursts of six shots, and now and then charges a beam whose aim the player can
// parry; at death it falls, crushing enemies below through its SpiderBodyTrigger, and lands as
// a corpse a ground slam breaks. The damage hub calls GetHurt, Die and BreakCorpse.
#pragma once
#include <memory>
#include "engine/core/Math.h"
#include "enemies/EnemyBody.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Collider;
class Light;
class Material;
class NavMeshAgent;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class EnemyIdentifier;
class GoreZone;
class NewMovement;

class SpiderBody : public EnemyBody {
public:
    // Set by the level.
    engine::LayerMask aimlm;  // what blocks its sight and its beam
    engine::Ref<engine::Transform> mouth;
    engine::Ref<engine::GameObject> proj, chargeEffect, spark, spiderBeam, beamExplosion;
    engine::Ref<engine::GameObject> smallBlood, dripBlood, impactParticle, impactSprite, breakParticle;
    engine::Ref<engine::GameObject> enrageEffect;
    std::shared_ptr<engine::Material> enrageMaterial, enrageMaterial2;
    engine::Ref<engine::Renderer> smr;  // the head's main mesh

    // Running state.
    float maxHealth = 0;
    bool dead = false, falling = false, corpseBroken = false;
    bool parryable = false;
    bool readyToShoot = true;
    float burstCharge = 5;
    int currentBurst = 0;
    float beamProbability = 0;
    bool charging = false;
    float beamCharge = 0;
    bool rotating = false;
    int beamsAmount = 1;
    float coolDownMultiplier = 1;
    int difficulty = 2;
    engine::Vector3 predictedPlayerPos;
    engine::Quaternion predictedRot, followPlayerRot;
    engine::Ref<engine::Transform> headModel;
    engine::Ref<engine::GameObject> currentProj, currentCE, currentBeam, currentExplosion, currentEnrageEffect;
    engine::Ref<engine::AudioSource> ceAud;
    engine::Ref<engine::Light> ceLight;
    std::shared_ptr<engine::Material> origMaterial;
    bool requestedMusic = false;
    engine::Ref<engine::GameObject> player;
    engine::Ref<NewMovement> nmov;
    engine::Ref<engine::Transform> cam;
    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<GoreZone> gz;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    void GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier,
                 engine::Vector3 hitPoint) override;
    bool BodyDead() const override { return dead; }
    void Die() override;
    void BreakCorpse() override;

    void ShootProj();
    void ChargeBeam();
    void BeamChargeEnd();
    void BeamFire();
    void StopWaiting();
    void ReadyToShoot();
    void Enrage();
    // The crush volume's contact while the corpse falls.
    void TriggerHit(engine::Collider& other);

    static void Describe(engine::Schema<SpiderBody>& s);

private:
    void Turn(float dt);
    void Hunt(float dt);
    void CountKill();
    void SpawnBlastAt(engine::Vector3 at, engine::Quaternion rot, bool parried);
    engine::Transform* Head() const;
};

// The crush volume beside the head: follows the body and, while the corpse falls, hands every
// enemy it meets to TriggerHit.
class SpiderBodyTrigger : public engine::Behaviour {
public:
    engine::Ref<SpiderBody> spbody;
    bool dead = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<SpiderBodyTrigger>& s);
};

}  // namespace game
