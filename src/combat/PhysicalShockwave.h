// An expanding ground ring: hurts and launches the player once and knocks enemies upward.
// The player's ground slam spawns data/templates/combat/SlamShockwave.json and scales its
// force by the slam (GroundCheck); statue and mass attacks spawn their own and set the rest.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "enemies/EnemyType.h"

namespace engine {
class Collider;
}

namespace game {

class PhysicalShockwave : public engine::Behaviour {
public:
    int damage = 0;
    float speed = 0;    // growth of the ring's x and z scale per second
    float maxSize = 0;
    float force = 0;    // upward push on live enemies
    bool enemy = false;
    EnemyType enemyType = EnemyType::Zombie;  // spared by an enemy's wave
    engine::Ref<engine::GameObject> soundEffect;
    bool hasHurtPlayer = false;  // a template may start with it set: the player's own slam never touches him
    std::vector<engine::Ref<engine::Collider>> hitColliders;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;

    static void Describe(engine::Schema<PhysicalShockwave>& s);

private:
    void Contact(engine::Collider& other);
};

// Breaks weak props it touches for a short life, then the component goes.
class Shockwave : public engine::Behaviour {
public:
    float lifeTime = 0;  // seconds

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void TimeToDie();

    static void Describe(engine::Schema<Shockwave>& s);
};

}  // namespace game
