#include "combat/BloodsplatterManager.h"
#include "engine/scene/Schema.h"

namespace game {

void BloodsplatterManager::Describe(engine::Schema<BloodsplatterManager>& s) {
    s.field("heads", &BloodsplatterManager::heads)
        .field("limbs", &BloodsplatterManager::limbs)
        .field("bodies", &BloodsplatterManager::bodies)
        .field("smalls", &BloodsplatterManager::smalls);
}

ENGINE_REGISTER(BloodsplatterManager);

}  // namespace game
