// A machine's body (the sword machine and the harmless rodent stand on it); the damage hub
// reaches it by the enemy's type. Its hits and death come with the machine's own part of the game.
#pragma once
#include "enemies/EnemyBody.h"

namespace game {

class Machine : public EnemyBody {
public:
    void GetHurt(engine::GameObject*, engine::Vector3, float, float, engine::Vector3) override {}

    static void Describe(engine::Schema<Machine>& s);
};

}  // namespace game
