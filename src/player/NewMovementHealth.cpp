// The health side of the player body: damage, hard damage, heals, death and respawn. The
// movement side calls these hooks at their places in the frame.
#include "player/NewMovement.h"

namespace game {

void NewMovement::StartHealth() {}
void NewMovement::UpdateDeathFade() {}
void NewMovement::UpdateFlashes() {}
void NewMovement::UpdateHardDamage() {}

void NewMovement::DescribeHealth(engine::Schema<NewMovement>& s) {}

}  // namespace game
