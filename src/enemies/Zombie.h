// The body of every husk (enemy type Zombie): health, the hit zones and their damage rules,
// gore and severing, the chest explosion, knock-back and juggling, falls and the landing
// splatter, friendly mode, and death into a ragdoll. Only the enemy's identity calls GetHurt;
// the attack brains (ZombieMelee, ZombieProjectiles) drive it.
#pragma once
#include <memory>
#include <string>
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
class ZombieMelee;
class ZombieProjectiles;

class Zombie : public EnemyBody {
public:
    bool spawnIn = false;
    engine::Ref<engine::GameObject> spawnEffect;
    bool limp = false;  // set in level data for corpses placed in a level
    engine::Ref<engine::GameObject> player;
    std::vector<std::shared_ptr<engine::AudioClip>> hurtSounds;
    float hurtSoundVol = 1, deathSoundVol = 1;
    std::shared_ptr<engine::AudioClip> deathSound, scream;
    bool grounded = false;
    engine::Ref<engine::GameObject> headBlood;
    engine::Ref<engine::GameObject> skullFragment, eyeBall, jawHalf, brainChunk;
    std::vector<engine::Ref<engine::GameObject>> giblet;
    std::shared_ptr<engine::Material> deadMaterial;
    engine::Ref<engine::GameObject> chest;  // the "Body" collider whose wear explodes the chest
    float chestHP = 3;
    bool chestExploding = false;
    engine::Ref<engine::GameObject> chestExplosionStuff;
    bool attacking = false;  // the attack brain's parry window
    engine::LayerMask lmask;
    engine::Ref<engine::Transform> target;
    std::vector<engine::Ref<EnemyIdentifier>> enemyTargets;
    bool friendly = false;
    engine::Ref<EnemyIdentifier> targetedEnemy;
    bool stopped = false;
    bool knockedBack = false;
    float brakes = 1;
    float juggleWeight = 0;
    bool falling = false;
    bool musicRequested = false;
    bool variableSpeed = false;

    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::AudioSource> aud;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier,
                 engine::Vector3 hitPoint) override;
    void GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier) {
        GetHurt(target, force, multiplier, critMultiplier, engine::Vector3::zero());
    }
    void KnockBack(engine::Vector3 force);
    void StopKnockBack();
    void GoLimp() override;
    void ChestExplodeEnd();
    void StopHealing();

    // Every ragdoll body under the zombie (its own rigid body is not one of them).
    std::vector<engine::Rigidbody*> RagdollBodies() const;

    static void Describe(engine::Schema<Zombie>& s);

private:
    // The parts of a hit: where it lands, what it takes there, and the death it may bring.
    enum class Zone { None, Head, Limb, Body };
    struct Wound {
        float amount = 0;
        int goreKind = -1;  // a gore::Kind, or -1 for no blood
    };
    Zone ZoneOf(const engine::GameObject* target, const std::string& partTag, Hitter h, float playerSpeed) const;
    static const char* ZoneName(Zone zone);
    Wound TakeDamage(Zone zone, const engine::GameObject* target, const std::string& partTag, Hitter h,
                     float multiplier, float critMultiplier, float playerSpeed);
    float BodyDamage(const engine::GameObject* target, Hitter h, float multiplier, float playerSpeed);
    void DieOfHit(Zone zone, engine::GameObject* target, const std::string& partTag, Hitter h, engine::Vector3 force,
                  float amount, bool wasAlive, bool bloodOn);

    engine::Transform* GoreContainer(bool gibs);
    void SpawnHeadGibs(engine::GameObject* part, Hitter h);
    void SpawnGiblets(engine::GameObject* at, int count, engine::Transform* parent);
    void ExplodeChest(engine::GameObject* part, Hitter h, bool wasAlive, bool bloodOn);
    void Sever(engine::GameObject* part);
    void PlaceGore(int kind, engine::GameObject* part, Hitter h);
    void ReportStyle(Hitter h, const char* zone, bool killed, bool airborne);
    void PushRagdoll(engine::Transform* from, engine::Vector3 force);
    void UpdateFall();
    void Land();
    void StartFalling();
    void SetDynamic(bool dynamic);
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitchMin, float pitchMax,
                  int priority);
    bool OnGround() const;  // true without a ground check
    bool HasGroundCheck() const { return static_cast<bool>(gc); }

    int difficulty = 2;
    engine::Ref<ZombieMelee> zm;
    engine::Ref<ZombieProjectiles> zp;
    engine::Ref<GroundCheckEnemy> gc;
    float defaultSpeed = 0;
    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<engine::Renderer> smr;
    std::shared_ptr<engine::Material> originalMaterial;
    bool noheal = false;
    float speedMultiplier = 1;
    float knockBackCharge = 0;
    float fallSpeed = 0, fallTime = 0, reduceFallTime = 0;
};

}  // namespace game
