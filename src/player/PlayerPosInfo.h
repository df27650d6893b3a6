// Carries the player's momentum across a level change: made from a template just before
// the next scene loads, kept through the load, consumed by the statistics at level start.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace game {

class PlayerPosInfo : public engine::Behaviour {
public:
    engine::Vector3 velocity;
    engine::Vector3 position;
    bool noPosition = false;
    float wooshTime = 0;

    void Awake() override;
    // Takes the player's velocity, position and falling-wind time.
    void TakeFrom(const engine::GameObject& player);
    static void Describe(engine::Schema<PlayerPosInfo>& s);
};

}  // namespace game
