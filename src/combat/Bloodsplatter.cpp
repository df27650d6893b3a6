#include "combat/Bloodsplatter.h"
#include "engine/scene/Schema.h"

namespace game {

void Bloodsplatter::GetReady() { ready = true; }

void Bloodsplatter::Describe(engine::Schema<Bloodsplatter>& s) {
    s.field("hpAmount", &Bloodsplatter::hpAmount)
        .field("ready", &Bloodsplatter::ready)
        .op("GetReady", &Bloodsplatter::GetReady);
}

ENGINE_REGISTER(Bloodsplatter);

}  // namespace game
