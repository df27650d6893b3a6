// A statue's body (the statue boss, the mass and the armed rodent stand on it); the damage hub
// reaches it by the enemy's type. Its hits and death come with the statue's own part of the game.
#pragma once
#include "enemies/EnemyBody.h"

namespace game {

class Statue : public EnemyBody {
public:
    void GetHurt(engine::GameObject*, engine::Vector3, float, float, engine::Vector3) override {}

    static void Describe(engine::Schema<Statue>& s);
};

}  // namespace game
