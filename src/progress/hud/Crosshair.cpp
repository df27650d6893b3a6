#include "progress/hud/Crosshair.h"
#include "engine/scene/Schema.h"

namespace game {

void Crosshair::Describe(engine::Schema<Crosshair>& s) { (void)s; }

ENGINE_REGISTER(Crosshair);

}  // namespace game
