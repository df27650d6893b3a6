// The body of every machine-bodied enemy (the sword machine stands on it): health, the hit
// zones with their blood, gibs and severing, the chest that breaks open, the parry window the
// brain opens, the pairing of two machines that get each other back up, falls with the
// landing splatter, knock-back for brainless machines, and death into a ragdoll. Only the
// enemy's identity (and the sword machine's heavy knockdown) calls GetHurt.
#pragma once
#include <memory>
#include <vector>
#include "enemies/EnemyBody.h"
#include "enemies/EnemyType.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Rigidbody;
class NavMeshAgent;
class Animator;
class AudioSource;
class AudioClip;
class Material;
class Renderer;
}  // namespace engine

namespace game {

class EnemyIdentifier;
class GroundCheckEnemy;
class SwordsMachine;

class Machine : public EnemyBody {
public:
    // Level data.
    bool spawnIn = false;
    engine::Ref<engine::GameObject> spawnEffect;
    engine::Ref<engine::GameObject> limbBlood, headBlood, smallBlood;
    engine::Ref<engine::GameObject> skullFragment, eyeBall, jawHalf, brainChunk;
    std::vector<engine::Ref<engine::GameObject>> giblet;
    engine::Ref<engine::GameObject> chest;  // the "Body" collider whose wear breaks the chest open
    std::vector<std::shared_ptr<engine::AudioClip>> hurtSounds;
    std::shared_ptr<engine::AudioClip> deathSound, scream;
    std::shared_ptr<engine::Material> deadMaterial;
    engine::Ref<engine::Renderer> smr;
    bool bigKill = false;  // reported to the style calculator as a big enemy
    std::vector<engine::Ref<engine::GameObject>> destroyOnDeath;
    engine::Ref<Machine> symbiote;  // the partner that gets this one back up
    float juggleWeight = 0;
    engine::LayerMask lmask;  // ground for the fall and landing rays
    bool noFallDamage = false;
    bool dontDie = false;

    // Running state others read or write.
    bool limp = false;
    bool parryable = false;  // the brain's parry window
    bool grounded = false;
    bool knockedBack = false;
    float brakes = 1;
    bool falling = false;
    bool musicRequested = false;
    float chestHP = 3;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier,
                 engine::Vector3 hitPoint) override;
    void GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier) {
        GetHurt(target, force, multiplier, critMultiplier, engine::Vector3::zero());
    }
    void GoLimp() override;
    bool KeptWhole() const override;
    bool Downed() const override { return symbiotic && !limp && health <= 0; }
    void KnockBack(engine::Vector3 force);
    void StopKnockBack();
    void StartHealing();
    void StopHealing();

    static void Describe(engine::Schema<Machine>& s);

private:
    float BodyDamage(const engine::GameObject* target, Hitter h, float multiplier, float playerSpeed);
    void ParryBrain();
    void DieSymbiotic(int zone, engine::GameObject* target, engine::Vector3 force, bool wasAlive);
    void DieOfHit(int zone, engine::GameObject* target, Hitter h, engine::Vector3 force, float amount, bool wasAlive);
    void BreakChest(engine::GameObject* part);
    void Sever(engine::GameObject* part);
    void PushRagdoll(engine::Transform* from, engine::Vector3 force);
    void UpdateFall();
    void Land();
    void SetDynamic(bool dynamic);
    bool OnGround() const;
    void Revive();

    engine::Ref<engine::GameObject> player;
    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<SwordsMachine> sm;
    engine::Ref<GroundCheckEnemy> gc;
    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::AudioSource> aud;
    std::shared_ptr<engine::Material> originalMaterial;
    bool symbiotic = false;
    bool healing = false;
    bool noheal = false;
    float knockBackCharge = 0;
    float fallSpeed = 0, fallTime = 0, reduceFallTime = 0;
};

}  // namespace game
