// The statue boss's brain on a Statue: its swing state and damage.
// The fight and its intro come with the statue boss's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class StatueBoss : public engine::Behaviour {
public:
    bool damaging = false;
    int damage = 0;
    bool launching = false;  // the swing throws the player back

    static void Describe(engine::Schema<StatueBoss>& s);
};

}  // namespace game
