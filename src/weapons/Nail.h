// A nail stuck in an enemy: a railcannon hit zaps every nail the enemy carries.
// The nailgun, the flight and the magnets come with the nailgun's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Nail : public engine::Behaviour {
public:
    int zaps = 0;  // zaps received

    void Zap();

    static void Describe(engine::Schema<Nail>& s);
};

}  // namespace game
