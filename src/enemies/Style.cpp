#include "enemies/Style.h"
#include "engine/scene/GameObject.h"

namespace game::enemystyle {

// The meter lands with the progress subsystem; until then a level has no meter to feed.
void AddPoints(int points, const std::string& pointName) {}

void HitCalculator(const std::string& hitter, const std::string& enemyType, const std::string& hitLimb, bool dead,
                   engine::GameObject* sender) {}

}  // namespace game::enemystyle
