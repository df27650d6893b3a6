// The player's arm holder: death hides the current arm, respawn and the start trigger show it.
// The arm variants and their cooldowns come with the arm's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class FistControl : public engine::Behaviour {
public:
    bool fistShown = true;

    void YesFist();
    void NoFist();

    static void Describe(engine::Schema<FistControl>& s);
};

}  // namespace game
