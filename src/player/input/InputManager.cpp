/*
 * Loads the action bindings from the settings store into a map and answers lookups from it. Start,
 * Inputs and Key all go through CheckInputs, so a lookup made before Start still finds a filled
 * table.
 */
#include "player/input/InputManager.h"
#include "menus/Settings.h"
#include "player/input/DesktopGamepad.h"
#include "player/input/KeyCode.h"

namespace game {

void InputManager::Awake() {
    // Wherever the game reads its bindings, a desktop keyboard and mouse play as the gamepad.
    DesktopGamepad::Install();
    ScrOn = settings::ScrollOn.On();
    ScrWep = settings::ScrollWeapons.On();
    ScrVar = settings::ScrollVariations.On();
    ScrRev = settings::ScrollReverse.On();
}

void InputManager::Start() { CheckInputs(); }

std::map<std::string, int>& InputManager::Inputs() {
    CheckInputs();
    return inputsDictionary;
}

void InputManager::CheckInputs() {
    // Keeps entries rebound at run time from being overwritten by the stored ones.
    if (!inputsDictionary.empty()) return;
    for (const settings::Binding& b : settings::Bindings()) inputsDictionary[b.action] = b.setting.Get();
}

int InputManager::Key(const std::string& action) {
    auto& table = Inputs();
    auto it = table.find(action);
    // Using find avoids inserting an entry for an unknown name.
    return it == table.end() ? key::None : it->second;
}

void InputManager::Describe(engine::Schema<InputManager>& s) {
    s.op("CheckInputs", &InputManager::CheckInputs);
}
ENGINE_REGISTER(InputManager);

}  // namespace game
