#include "combat/FistControl.h"
#include "engine/scene/Schema.h"

namespace game {

void FistControl::YesFist() { fistShown = true; }

void FistControl::NoFist() { fistShown = false; }

void FistControl::Describe(engine::Schema<FistControl>& s) {
    s.field("fistShown", &FistControl::fistShown)
        .op("YesFist", &FistControl::YesFist)
        .op("NoFist", &FistControl::NoFist);
}

ENGINE_REGISTER(FistControl);

}  // namespace game
