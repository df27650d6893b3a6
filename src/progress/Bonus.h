// A secret orb hidden in a level: touching it counts the secret for the results, flashes
// the screen and, for a red orb, supercharges the player. The statistics manager swaps an
// orb found in an earlier run for a ghost at level start; a ghost counts nothing.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class Bonus : public engine::Behaviour {
public:
    // Level data.
    engine::Ref<engine::GameObject> breakEffect;  // spawned where the orb is taken
    bool ghost = false;                           // the ghost of an orb found in an earlier run
    bool tutorial = false;                        // a ghost that still flashes
    bool superCharge = false;                     // a red orb: 200 health

    // Running state.
    bool activated = false;
    engine::Vector3 cRotation;  // spin rates, degrees a second over 5

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<Bonus>& s);

private:
    void Flash();
    void Count();
    void SuperChargePlayer(engine::GameObject* player);
};

}  // namespace game
