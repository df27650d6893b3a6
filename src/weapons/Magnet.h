// A magnet stuck in an enemy; the enemy's death removes it.
// Pulling nails and bodies comes with the nailgun's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Magnet : public engine::Behaviour {
public:

    static void Describe(engine::Schema<Magnet>& s);
};

}  // namespace game
