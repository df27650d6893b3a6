#include "combat/Flammable.h"
#include "engine/scene/Schema.h"

namespace game {

void Flammable::Burn(float newHeat) {
    burning = true;
    if (newHeat > heat) heat = newHeat;
}

void Flammable::Describe(engine::Schema<Flammable>& s) {
    s.field("burning", &Flammable::burning).field("heat", &Flammable::heat).op("Burn", &Flammable::Burn);
}

ENGINE_REGISTER(Flammable);

}  // namespace game
