#include "combat/PhysicalShockwave.h"
#include "engine/scene/Schema.h"

namespace game {

void PhysicalShockwave::Describe(engine::Schema<PhysicalShockwave>& s) {
    s.field("force", &PhysicalShockwave::force);
}

ENGINE_REGISTER(PhysicalShockwave);

}  // namespace game
