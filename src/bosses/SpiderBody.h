// The floating head's body; the damage hub reaches it by the enemy's type.
// Its beams, hits and fall come with the floating head's own part of the game.
#pragma once
#include "enemies/EnemyBody.h"

namespace game {

class SpiderBody : public EnemyBody {
public:
    void GetHurt(engine::GameObject*, engine::Vector3, float, float, engine::Vector3) override {}

    static void Describe(engine::Schema<SpiderBody>& s);
};

}  // namespace game
