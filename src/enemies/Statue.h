// The body of every statue-bodied enemy (the statue boss, the mass and the armed rodent stand
// on it): health, the hit zones with their blood, extra damage zones (weak points with their
// own factor), falls and knock-back, death into a ragdoll, and the blood explosion its clips
// call to burst the body into gibs. Only the enemy's identity (and the mass's spear) call
// GetHurt.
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
class StatueBoss;

class Statue : public EnemyBody {
public:
    // Level data.
    bool spawnIn = false;
    engine::Ref<engine::GameObject> spawnEffect;
    engine::Ref<engine::GameObject> bodyBlood, limbBlood, headBlood, smallBlood;
    engine::Ref<engine::GameObject> eyeBall, brainChunk;
    std::vector<engine::Ref<engine::GameObject>> giblet;
    engine::Ref<engine::GameObject> chest;  // the only part a point-blank blast can hurt
    std::vector<std::shared_ptr<engine::AudioClip>> hurtSounds;
    std::shared_ptr<engine::AudioClip> deathSound;
    std::shared_ptr<engine::Material> deadMaterial;
    engine::Ref<engine::Renderer> smr;
    std::vector<engine::Ref<engine::GameObject>> extraDamageZones;
    float extraDamageMultiplier = 1;
    float juggleWeight = 0;
    engine::LayerMask lmask;

    // Running state.
    bool limp = false;  // set in level data for a statue placed dead
    bool grounded = false;
    bool knockedBack = false;
    float brakes = 1;
    bool falling = false;
    bool musicRequested = false;

    void Start() override;
    void FixedUpdate() override;

    void GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier,
                 engine::Vector3 hurtPos) override;
    void GoLimp() override;
    void BloodExplosion();
    void KnockBack(engine::Vector3 force);
    void StopKnockBack();
    void StopHealing();

    // The points the blood explosion sprays from: the statue's hit parts, gathered at start.
    const std::vector<engine::Ref<engine::Transform>>& SprayPoints() const { return transforms; }

    static void Describe(engine::Schema<Statue>& s);

private:
    void CountForWaveOnce();
    void ReleaseMusic();
    void Land();
    void SetDynamic(bool dynamic);
    bool OnGround() const;

    engine::Ref<engine::GameObject> player;
    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<GroundCheckEnemy> gc;
    engine::Ref<engine::NavMeshAgent> nma;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::AudioSource> aud;
    std::shared_ptr<engine::Material> originalMaterial;
    std::vector<engine::Ref<engine::Transform>> transforms;
    bool noheal = false;
    bool affectedByGravity = true;
    bool countedForWave = false;  // a statue counts once for its wave, limp or burst
    float knockBackCharge = 0;
    float fallSpeed = 0;
};

}  // namespace game
