#include "combat/Glass.h"
#include "engine/scene/Schema.h"

namespace game {

void Glass::Shatter() { broken = true; }

void Glass::Describe(engine::Schema<Glass>& s) {
    s.field("broken", &Glass::broken)
        .op("Shatter", &Glass::Shatter);
}

ENGINE_REGISTER(Glass);

}  // namespace game
