#include "weapons/Magnet.h"
#include "engine/scene/Schema.h"

namespace game {

void Magnet::Describe(engine::Schema<Magnet>& s) { (void)s; }

ENGINE_REGISTER(Magnet);

}  // namespace game
