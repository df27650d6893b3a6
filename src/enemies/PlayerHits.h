// How enemies touch the player body: damage through its one hurt operation, knock-back,
// and the speed that decides point-blank parries.
#pragma once
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game::playerhits {

// A melee hit: GetHurt(damage, invincible true, score loss 1, no explosion, no instablack).
void Hurt(engine::GameObject* player, int damage);
void Launch(engine::GameObject* player, engine::Vector3 from, float strength, float maxDistance);
float Speed(const engine::GameObject* player);

}  // namespace game::playerhits
