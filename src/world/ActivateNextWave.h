// An arena wave: every body that dies below it adds one to deadEnemies.
// Completing the wave and starting the next come with the arenas' own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class ActivateNextWave : public engine::Behaviour {
public:
    int deadEnemies = 0;

    static void Describe(engine::Schema<ActivateNextWave>& s);
};

}  // namespace game
