#include "progress/hud/HudController.h"
#include "engine/scene/Schema.h"

namespace game {

void HudController::Describe(engine::Schema<HudController>& s) { (void)s; }

ENGINE_REGISTER(HudController);

}  // namespace game
