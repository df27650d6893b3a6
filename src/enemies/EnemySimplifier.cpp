#include "enemies/EnemySimplifier.h"
#include "engine/scene/Schema.h"

namespace game {

void EnemySimplifier::Begone() { active = false; }

void EnemySimplifier::Describe(engine::Schema<EnemySimplifier>& s) {
    s.field("active", &EnemySimplifier::active)
        .op("Begone", &EnemySimplifier::Begone);
}

ENGINE_REGISTER(EnemySimplifier);

}  // namespace game
