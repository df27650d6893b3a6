// The rodent: a small creature that creeps toward the player. The harmless kind stands on a
// Machine and only lights up its death objects; the armed kind stands on a Statue and fires
// bursts of homing shots whenever it sees the player and its cool-down is spent.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace game {

class Machine;
class Statue;

class CancerousRodent : public engine::Behaviour {
public:
    // Set by the level.
    bool harmless = false;
    std::vector<engine::Ref<engine::GameObject>> activateOnDeath;
    engine::Ref<engine::Transform> shootPoint;
    engine::Ref<engine::GameObject> projectile;
    int projectileAmount = 0;
    engine::LayerMask lmask;  // what blocks its shot at the player

    // Running state.
    float coolDown = 2;  // seconds to the next burst; the first comes 2 s in
    int currentProjectiles = 0;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Transform> player;
    engine::Ref<Machine> mach;
    engine::Ref<Statue> stat;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void FireBurst();

    float BodyHealth() const;

    static void Describe(engine::Schema<CancerousRodent>& s);

private:
    void ActivateDeathObjects();
};

}  // namespace game
