// A drone's body; the damage hub reaches it by the enemy's type.
// Its flight, hits and crash come with the drone's own part of the game.
#pragma once
#include "enemies/EnemyBody.h"

namespace game {

class Drone : public EnemyBody {
public:
    void GetHurt(engine::GameObject*, engine::Vector3, float, float, engine::Vector3) override {}

    static void Describe(engine::Schema<Drone>& s);
};

}  // namespace game
