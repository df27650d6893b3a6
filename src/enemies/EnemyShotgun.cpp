/*
 * Exposes the gun's ready flag and its Fire operation to the schema by name.
 */
#include "enemies/EnemyShotgun.h"
#include "engine/scene/Schema.h"

namespace game {

void EnemyShotgun::Fire() {}

void EnemyShotgun::Describe(engine::Schema<EnemyShotgun>& s) {
    s.field("gunReady", &EnemyShotgun::gunReady).op("Fire", &EnemyShotgun::Fire);
}

ENGINE_REGISTER(EnemyShotgun);

}  // namespace game
