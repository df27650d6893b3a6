#include "menus/OptionsManager.h"
#include "engine/scene/Schema.h"

namespace game {

void OptionsManager::Describe(engine::Schema<OptionsManager>& s) {
    s.field("mouseSensitivity", &OptionsManager::mouseSensitivity);
}

ENGINE_REGISTER(OptionsManager);

}  // namespace game
