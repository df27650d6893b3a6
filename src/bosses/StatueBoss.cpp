#include "bosses/StatueBoss.h"
#include "engine/scene/Schema.h"

namespace game {

void StatueBoss::Describe(engine::Schema<StatueBoss>& s) {
    s.field("damaging", &StatueBoss::damaging)
        .field("damage", &StatueBoss::damage)
        .field("launching", &StatueBoss::launching);
}

ENGINE_REGISTER(StatueBoss);

}  // namespace game
