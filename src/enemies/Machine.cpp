#include "enemies/Machine.h"
#include "engine/scene/Schema.h"

namespace game {

void Machine::Describe(engine::Schema<Machine>& s) { s.field("health", &Machine::health); }

ENGINE_REGISTER(Machine);

}  // namespace game
