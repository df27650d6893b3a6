// A thrown coin the revolver can hit: a quick-draw shot hands its bonus on to it.
// The throw and the ricochet come with the coins' own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Coin : public engine::Behaviour {
public:
    bool quickDraw = false;

    static void Describe(engine::Schema<Coin>& s);
};

}  // namespace game
