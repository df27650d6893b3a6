#include "world/ActivateNextWave.h"
#include "engine/scene/Schema.h"

namespace game {

void ActivateNextWave::Describe(engine::Schema<ActivateNextWave>& s) {
    s.field("deadEnemies", &ActivateNextWave::deadEnemies);
}

ENGINE_REGISTER(ActivateNextWave);

}  // namespace game
