#include "combat/GoreZone.h"
#include "engine/scene/Schema.h"

namespace game {

void GoreZone::AddDeath() {
    if (checkpoint) ++checkpoint->restartDeaths;
}

void GoreZone::Describe(engine::Schema<GoreZone>& s) {
    s.field("goreZone", &GoreZone::goreZone)
        .field("gibZone", &GoreZone::gibZone)
        .field("checkpoint", &GoreZone::checkpoint)
        .op("AddDeath", &GoreZone::AddDeath);
}

ENGINE_REGISTER(GoreZone);

}  // namespace game
