// The enemies' one way to the style meter: named bonuses and hit reports, sent to the
// meter and calculator on the object tagged "StyleHUD" when the level has one.
#pragma once
#include <string>

namespace engine {
class GameObject;
}

namespace game::enemystyle {

void AddPoints(int points, const std::string& pointName);
void HitCalculator(const std::string& hitter, const std::string& enemyType, const std::string& hitLimb, bool dead,
                   engine::GameObject* sender);

}  // namespace game::enemystyle
