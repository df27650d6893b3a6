// A glass pane: piercing beams shatter it once.
// The shards and what falls through come with the glass's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Glass : public engine::Behaviour {
public:
    bool broken = false;

    void Shatter();

    static void Describe(engine::Schema<Glass>& s);
};

}  // namespace game
