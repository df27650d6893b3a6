// What can burn on an enemy or in the level; killing a burning husk scores a finish.
// Explosions that ignite and a swung skull set it burning with a heat; the fire's spread and
// damage come with the fire's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Flammable : public engine::Behaviour {
public:
    bool burning = false;
    float heat = 0;  // the hottest fire it was set with

    void Burn(float newHeat);

    static void Describe(engine::Schema<Flammable>& s);
};

}  // namespace game
