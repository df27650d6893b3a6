#include "world/DoorController.h"
#include "engine/scene/Schema.h"

namespace game {

void DoorController::Close() {}

void DoorController::Describe(engine::Schema<DoorController>& s) { s.op("Close", &DoorController::Close); }

ENGINE_REGISTER(DoorController);

}  // namespace game
