/*
 * Forwards the component's start to the static GameProgressSaver::LoadGear, keeping no state here.
 */
#include "weapons/LoadGear.h"
#include "engine/scene/Schema.h"
#include "progress/GameProgressSaver.h"

namespace game {

void LoadGear::Start() { GameProgressSaver::LoadGear(); }

ENGINE_REGISTER(LoadGear);

}  // namespace game
