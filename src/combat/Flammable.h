// What can burn on an enemy or in the level; killing a burning husk scores a finish.
// The fire and its spread come with the fire's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Flammable : public engine::Behaviour {
public:
    bool burning = false;

    static void Describe(engine::Schema<Flammable>& s);
};

}  // namespace game
