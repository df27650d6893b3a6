#include "bosses/SwordsMachine.h"
#include "engine/scene/Schema.h"

namespace game {

void SwordsMachine::Describe(engine::Schema<SwordsMachine>& s) {
    s.field("damaging", &SwordsMachine::damaging)
        .field("damage", &SwordsMachine::damage)
        .field("enemyTargets", &SwordsMachine::enemyTargets);
}

ENGINE_REGISTER(SwordsMachine);

}  // namespace game
