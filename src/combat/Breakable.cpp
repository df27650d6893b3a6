#include "combat/Breakable.h"
#include "engine/scene/Schema.h"

namespace game {

void Breakable::Break() { broken = true; }

void Breakable::Describe(engine::Schema<Breakable>& s) {
    s.field("weak", &Breakable::weak)
        .field("precisionOnly", &Breakable::precisionOnly)
        .field("playerOnly", &Breakable::playerOnly)
        .field("interrupt", &Breakable::interrupt)
        .field("broken", &Breakable::broken)
        .op("Break", &Breakable::Break);
}

ENGINE_REGISTER(Breakable);

}  // namespace game
