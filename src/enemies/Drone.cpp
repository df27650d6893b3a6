#include "enemies/Drone.h"
#include "engine/scene/Schema.h"

namespace game {

void Drone::Describe(engine::Schema<Drone>& s) { s.field("health", &Drone::health); }

ENGINE_REGISTER(Drone);

}  // namespace game
