#include "combat/Punch.h"
#include "engine/scene/Schema.h"

namespace game {

void Punch::Parry() { ++parries; }

void Punch::ParryFlash() { ++parryFlashes; }

void Punch::Describe(engine::Schema<Punch>& s) {
    s.field("parries", &Punch::parries)
        .field("parryFlashes", &Punch::parryFlashes)
        .op("Parry", &Punch::Parry)
        .op("ParryFlash", &Punch::ParryFlash);
}

ENGINE_REGISTER(Punch);

}  // namespace game
