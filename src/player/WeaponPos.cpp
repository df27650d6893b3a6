#include "player/WeaponPos.h"
#include "engine/scene/Schema.h"

namespace game {

void WeaponPos::Describe(engine::Schema<WeaponPos>& s) {
    s.field("currentDefault", &WeaponPos::currentDefault);
}

ENGINE_REGISTER(WeaponPos);

}  // namespace game
