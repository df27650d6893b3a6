// A door trigger an enemy may hold open; the enemy's death closes it.
// Counting the open requests and moving the doors come with the doors' own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class DoorController : public engine::Behaviour {
public:
    void Close();

    static void Describe(engine::Schema<DoorController>& s);
};

}  // namespace game
