#include "world/CheckPoint.h"
#include "engine/scene/Schema.h"

namespace game {

void CheckPoint::OnRespawn() {}

void CheckPoint::Describe(engine::Schema<CheckPoint>& s) {
    s.field("sm", &CheckPoint::sm)
        .field("restartDeaths", &CheckPoint::restartDeaths)
        .op("OnRespawn", &CheckPoint::OnRespawn);
}

ENGINE_REGISTER(CheckPoint);

}  // namespace game
