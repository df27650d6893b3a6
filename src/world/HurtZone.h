// A volume that hurts: the player once a second while inside, enemies on entry and once a
// second after, and with `burn` it sets them on fire. Level data places it; physics calls it
// on trigger contacts, or on collisions with its solid collider when `trigger` is false.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class EnemyIdentifier;
class NewMovement;

class HurtZone : public engine::Behaviour {
public:
    // Level data.
    bool trigger = true;  // false: react to collisions with the solid collider instead
    bool burn = false;
    float damage = 0;

    // Running state.
    bool hurtingPlayer = false;
    float playerHurtCooldown = 0;  // s
    std::vector<engine::Ref<EnemyIdentifier>> hurtList;
    std::vector<engine::Ref<EnemyIdentifier>> toRemove;
    std::vector<float> hurtTimes;  // s left for the enemy at the same index of hurtList
    // The part that brought the enemy in, same index: the later hurts land on it, since a
    // body takes no damage on its bare root.
    std::vector<engine::Ref<engine::GameObject>> hurtParts;
    engine::Ref<NewMovement> nmov;

    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;

    static void Describe(engine::Schema<HurtZone>& s);

private:
    void Enter(engine::Collider& other);
    void Exit(engine::Collider& other);
    void HurtEnemy(EnemyIdentifier* eid, engine::GameObject* target, engine::Vector3 point, bool onEntry);
    void HurtPlayer(float step);
    void Forget(size_t i);
};

}  // namespace game
