// Swaps a far enemy to a flat look; the enemy's death removes it (Begone).
// The swapping and the outline come with the simplifier's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class EnemySimplifier : public engine::Behaviour {
public:
    bool active = true;

    void Begone();

    static void Describe(engine::Schema<EnemySimplifier>& s);
};

}  // namespace game
