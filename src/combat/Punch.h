// The player's melee arm: punched enemy attacks call Parry, beams call ParryFlash for an
// interruption. The swing, the reward and the flash come with the arm's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Punch : public engine::Behaviour {
public:
    int parries = 0;       // parry rewards asked for
    int parryFlashes = 0;  // interruption flashes asked for

    void Parry();
    void ParryFlash();

    static void Describe(engine::Schema<Punch>& s);
};

}  // namespace game
