#include "menus/OptionsManager.h"
#include "engine/scene/Schema.h"

namespace game {

void OptionsManager::Describe(engine::Schema<OptionsManager>& s) {
    s.field("mouseSensitivity", &OptionsManager::mouseSensitivity)
        .field("simplifyEnemies", &OptionsManager::simplifyEnemies)
        .field("outlinesOnly", &OptionsManager::outlinesOnly)
        .field("simplifiedDistance", &OptionsManager::simplifiedDistance);
}

ENGINE_REGISTER(OptionsManager);

}  // namespace game
