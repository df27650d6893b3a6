// One nail of the nailgun: a small fast body that sticks in the enemy it meets (where a
// railcannon hit later zaps every nail the enemy carries) or in a wall, and that magnets
// catch, hold and fling. Spawned by Nailgun; EnemyIdentifier keeps the nails stuck in it.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class Material;
class Rigidbody;
}  // namespace engine

namespace game {

class Magnet;

class Nail : public engine::Behaviour {
public:
    // Set per nail template.
    float damage = 0;
    bool heated = false;
    std::shared_ptr<engine::AudioClip> environmentHitSound, enemyHitSound;
    std::shared_ptr<engine::Material> zapMaterial;
    engine::Ref<engine::GameObject> zapParticle;
    // Set by the spawner: "nailgun" and the gun's variation.
    std::string weaponType;

    // Running state.
    bool hit = false;
    bool zapped = false;
    bool launched = false;  // flung by a magnet that let go
    int zaps = 0;           // zaps received
    std::vector<engine::Ref<Magnet>> magnets;  // the magnets holding it
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::AudioSource> aud;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

    void HitEnemy(engine::Transform* other);
    void MagnetCaught(Magnet* magnet);
    void MagnetRelease(Magnet* magnet);
    void Zap();
    void RemoveTime();
    void MasterRemoveTime();
    void SlowUpdate();

    static void Describe(engine::Schema<Nail>& s);

private:
    void Touch(engine::Collider& other, bool solid);
    void PlayHitSound(const std::shared_ptr<engine::AudioClip>& clip);
};

}  // namespace game
