// The pause manager's live settings; the camera reads the look sensitivity from it.
// Pausing and the options pages come with the menus' own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class OptionsManager : public engine::Behaviour {
public:
    float mouseSensitivity = 0;
    // Live copies of the enemy simplification settings, read by every EnemySimplifier.
    bool simplifyEnemies = false;
    bool outlinesOnly = false;
    float simplifiedDistance = 0;  // metres
    bool inIntro = false;  // the first run's intro holds the game

    static void Describe(engine::Schema<OptionsManager>& s);
};

}  // namespace game
