// The level-wide things an enemy asks about or asks for: the difficulty and blood settings
// it reads at start, and the battle-music requests it holds while it fights.
#pragma once
#include <string>
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game::services {

int Difficulty();  // stored "Diff", 2 when unset
bool BloodOn();    // stored "BlOn", on when unset
// One battle-music request more or less on the music manager under the "RoomManager".
void RequestBattleMusic();
void ReleaseBattleMusic();

// A point or velocity as the log writes it: "(x, y, z)" with one decimal.
std::string VectorText(engine::Vector3 v);

}  // namespace game::services
