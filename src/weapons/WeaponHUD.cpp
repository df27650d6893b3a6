#include "weapons/WeaponHUD.h"
#include "engine/scene/Schema.h"

namespace game {

void WeaponHUD::Describe(engine::Schema<WeaponHUD>& s) { (void)s; }

ENGINE_REGISTER(WeaponHUD);

}  // namespace game
