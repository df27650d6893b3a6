#include "bosses/Wicked.h"
#include "engine/scene/Schema.h"

namespace game {

void Wicked::Describe(engine::Schema<Wicked>& s) { s.field("health", &Wicked::health); }

ENGINE_REGISTER(Wicked);

}  // namespace game
