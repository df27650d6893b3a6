#include "combat/Projectile.h"
#include "engine/scene/Schema.h"

namespace game {

void Projectile::Describe(engine::Schema<Projectile>& s) {
    s.field("safeEnemyType", &Projectile::safeEnemyType)
        .field("speed", &Projectile::speed)
        .field("weaponType", &Projectile::weaponType);
}

ENGINE_REGISTER(Projectile);

}  // namespace game
