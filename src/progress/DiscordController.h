// Rich presence: the style meter reports each new rank to it.
// What it shows and where comes with the rich presence's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class DiscordController : public engine::Behaviour {
public:
    void UpdateRank(int rank);

    static void Describe(engine::Schema<DiscordController>& s);
};

}  // namespace game
