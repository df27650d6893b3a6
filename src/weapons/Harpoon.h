// A heavy bolt that flies until it strikes an enemy's hit collider or level geometry and
// sticks there: fixed to the limb, frozen in the body, or jointed to a moving wall. The
// nailgun's magnet bolt is one (it carries a Magnet and a TimeBomb among its children); a
// drill bolt bores into the enemy it sticks in and keeps damaging it. A bolt that kills
// through a corpse's limb carries the limb on to the next wall.
#pragma once
#include <memory>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class EnemyIdentifierIdentifier;

class Harpoon : public engine::Behaviour {
public:
    // Set per bolt template.
    bool magnet = false;
    bool drill = false;
    float damage = 0;
    std::shared_ptr<engine::AudioClip> environmentHitSound, enemyHitSound;
    engine::Ref<engine::GameObject> drillSound;  // looping sound attached while drilling

    // Running state.
    float damageLeft = 0;  // the next enemy hit's damage: a third after each
    bool hit = false;
    bool stopped = false;
    bool drilling = false;
    float drillCooldown = 0;
    engine::Ref<EnemyIdentifierIdentifier> target;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::AudioSource> aud;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<Harpoon>& s);

private:
    void StrikeEnemy(engine::Collider& other);
    void StrikeWall(engine::Collider& other);
    void BackToSurface(engine::Collider& wall);
    void Stick();
    void Settle();
    void PlayHitSound(const std::shared_ptr<engine::AudioClip>& clip);
};

}  // namespace game
