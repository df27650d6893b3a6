// The statue boss's brain on a Statue body: walks to its target, picks a stomp, a tackle dash
// or a thrown light orb by readiness and adaptive odds, and enrages. Its clips (reached through
// a StatueBossRelay on the animated model) call the attack operations at set frames; the
// body's hit volumes read damaging, damage and launching; the body's death calls Enrage.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "bosses/ClipRelay.h"

namespace engine {
class Animator;
class Light;
class Material;
class NavMeshAgent;
class ParticleSystem;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class CameraController;
class GroundCheckEnemy;
class Statue;
class SwingCheck2;

class StatueBoss : public engine::Behaviour {
public:
    // Set by the level.
    bool friendly = false;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> stompPos;
    engine::Ref<engine::GameObject> stompWave;
    engine::Ref<engine::GameObject> orbProjectile;
    engine::Ref<engine::GameObject> backUp;
    engine::Ref<engine::GameObject> stepSound, statueChargeSound, statueChargeSound2, statueChargeSound3;
    engine::Ref<engine::GameObject> enrageEffect;
    std::shared_ptr<engine::Material> enrageMaterial;
    // The body's chest (where the enrage effect hangs) and mesh; the body's own fields when it has them.
    engine::Ref<engine::Transform> chest;
    engine::Ref<engine::Renderer> smr;

    // Running state.
    bool inAction = false;
    bool tracking = false;
    float meleeRecharge = 1, rangedRecharge = 1;
    int tackleChance = 50;
    float dashPower = 0;
    bool damaging = false;
    bool launching = false;  // the swing throws the player back
    int damage = 0;
    engine::Ref<engine::GameObject> currentStompWave;
    float origRange = 0;
    bool orbGrowing = false;
    engine::Vector3 projectedPlayerPos;
    bool enraged = false;
    engine::Ref<engine::GameObject> currentEnrageEffect;
    int difficulty = 2;

    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Light> orbLight;
    engine::Ref<engine::ParticleSystem> part;
    engine::Ref<Statue> st;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::Rigidbody> playerrb;
    engine::Ref<CameraController> cc;
    engine::Ref<GroundCheckEnemy> gc;
    engine::Ref<SwingCheck2> swingCheck;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // Attack starts; the frame's choice calls them, tests may too.
    void Stomp();
    void Tackle();
    void Throw();
    // Called by the attack clips.
    void StompHit();
    void OrbSpawn();
    void OrbRespawn();
    void StopAction();
    void StopTracking();
    void Dash();
    void StopDash();
    void StartDamage();
    void StopDamage();
    void Step();
    // The body's death calls it on the other statue bosses of its gore zone.
    void Enrage();
    void EnrageNow();

    float BodyHealth() const;
    bool OnGround() const;

    static void Describe(engine::Schema<StatueBoss>& s);

private:
    void ChooseAttack();
    void StopMoving();
    void FaceFlat(engine::Vector3 point);
    engine::Vector3 FlatTarget() const;
    bool backUpUsed_ = false;
};

// Carries the statue clips' events from the animated model to the boss above it.
using StatueBossRelay = ClipRelay<StatueBoss>;

}  // namespace game
