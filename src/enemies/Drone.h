// The flying enemy, body and brain in one: it keeps its distance from its target, dodges
// sideways, winds up and fires a volley of three shots, loses and searches for its target
// when the line of sight breaks, and at zero health crash-dives at the target and explodes
// on contact, on a hard hit, or after 5 s; a punch on the dive sends it back along the
// player's view. The damage hub hands it force and damage only (no zones).
#pragma once
#include <memory>
#include <vector>
#include "enemies/EnemyBody.h"
#include "enemies/EnemyType.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class Material;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class EnemyIdentifier;

class Drone : public EnemyBody {
public:
    // Level data.
    bool friendly = false;
    bool spawnIn = false;
    bool dontStartAware = false;
    engine::Ref<engine::GameObject> spawnEffect;
    engine::LayerMask lmask;  // what blocks sight and the search casts
    engine::Ref<engine::GameObject> smallBlood, bigBlood, explosion, gib, projectile;
    std::shared_ptr<engine::AudioClip> hurtSound, deathSound, windUpSound, spotSound, loseSound;
    std::shared_ptr<engine::Material> shootMaterial;

    // Running state.
    bool crashing = false;
    bool playerSpotted = true;
    bool toLastKnownPos = false;
    float checkCooldown = 0, blockCooldown = 0;
    bool musicRequested = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    void GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier,
                 engine::Vector3 hitPoint) override;
    void GetHurt(engine::Vector3 force, float multiplier) {
        GetHurt(nullptr, force, multiplier, 0, engine::Vector3::zero());
    }
    void Explode() override;
    void RandomDodge();
    void Shoot();
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
    void SlowUpdate();
    void CanInterruptCrash();

    bool parriedDive() const { return parried; }
    bool hasExploded() const { return exploded; }
    engine::Transform* target() const { return target_.get(); }
    void SetTarget(engine::Transform* t) { target_ = t; }

    static void Describe(engine::Schema<Drone>& s);

private:
    void Search();
    void Die(Hitter h);
    void Survive(engine::Vector3 force, float multiplier);
    void Request();
    void Release();

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::AudioSource> aud;
    engine::Ref<engine::ParticleSystem> part;
    engine::Ref<engine::GameObject> camObj;
    engine::Ref<engine::Transform> target_;
    engine::Ref<engine::Transform> modelTransform;
    std::vector<engine::Ref<engine::MeshRenderer>> mrs;
    std::shared_ptr<engine::Material> origMaterial;
    engine::Ref<EnemyIdentifier> eid;
    engine::Vector3 crashTarget, lastKnownPos, viewTarget;
    float dodgeCooldown = 0, attackCooldown = 0;
    bool canInterruptCrash = false;
    bool killedByPlayer = false;
    bool parried = false;
    bool exploded = false;
    int difficulty = 2;
};

}  // namespace game
