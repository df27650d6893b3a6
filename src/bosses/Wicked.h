// The stalker's body; the damage hub reaches it by the enemy's type.
// Its hunt and its teleport come with its own part of the game.
#pragma once
#include "enemies/EnemyBody.h"

namespace game {

class Wicked : public EnemyBody {
public:
    void GetHurt(engine::GameObject*, engine::Vector3, float, float, engine::Vector3) override {}

    static void Describe(engine::Schema<Wicked>& s);
};

}  // namespace game
