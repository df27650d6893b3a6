// The pools of blood bursts that enemy bodies take from when they are hit (one per gore kind).
// Filling and recycling the pools come with the gore's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"
#include <vector>
#include "engine/scene/GameObject.h"

namespace game {

class BloodsplatterManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> heads, limbs, bodies, smalls;

    static void Describe(engine::Schema<BloodsplatterManager>& s);
};

}  // namespace game
