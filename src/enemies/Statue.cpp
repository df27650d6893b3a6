#include "enemies/Statue.h"
#include "engine/scene/Schema.h"

namespace game {

void Statue::Describe(engine::Schema<Statue>& s) { s.field("health", &Statue::health); }

ENGINE_REGISTER(Statue);

}  // namespace game
