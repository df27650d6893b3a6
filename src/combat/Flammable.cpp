#include "combat/Flammable.h"
#include "engine/scene/Schema.h"

namespace game {

void Flammable::Describe(engine::Schema<Flammable>& s) { s.field("burning", &Flammable::burning); }

ENGINE_REGISTER(Flammable);

}  // namespace game
