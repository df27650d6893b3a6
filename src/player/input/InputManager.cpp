#include "player/input/InputManager.h"
#include "engine/prefs/Prefs.h"
#include "player/input/DesktopGamepad.h"
#include "player/input/KeyCode.h"

namespace game {

const ActionBinding kActionBindings[13] = {
    {"W", "KeyW", key::W},
    {"S", "KeyS", key::S},
    {"A", "KeyA", key::A},
    {"D", "KeyD", key::D},
    {"Jump", "KeyJump", key::Space},
    {"Dodge", "KeyDodge", key::LeftShift},
    {"Slide", "KeySlide", key::LeftControl},
    {"Fire1", "KeyFire1", key::Mouse0},
    {"Fire2", "KeyFire2", key::Mouse1},
    {"Punch", "KeyPunch", key::F},
    {"LastUsedWeapon", "KeyLastUsedWeapon", key::Q},
    {"ChangeVariation", "KeyChangeVariation", key::E},
    {"ChangeFist", "KeyChangeFist", key::G},
};

void InputManager::Awake() {
    // Wherever the game reads its bindings, a desktop keyboard and mouse play as the gamepad.
    DesktopGamepad::Install();
    ScrOn = engine::Prefs::GetInt("ScrOn", 1) == 1;
    ScrWep = engine::Prefs::GetInt("ScrWep", 1) == 1;
    ScrVar = engine::Prefs::GetInt("ScrVar", 0) == 1;
    ScrRev = engine::Prefs::GetInt("ScrRev", 0) == 1;
}

void InputManager::Start() { CheckInputs(); }

std::map<std::string, int>& InputManager::Inputs() {
    CheckInputs();
    return inputsDictionary;
}

void InputManager::CheckInputs() {
    if (!inputsDictionary.empty()) return;
    for (const ActionBinding& b : kActionBindings)
        inputsDictionary[b.action] = engine::Prefs::GetInt(b.settingsKey, b.defaultKey);
}

int InputManager::Key(const std::string& action) {
    auto& table = Inputs();
    auto it = table.find(action);
    return it == table.end() ? key::None : it->second;
}

void InputManager::Describe(engine::Schema<InputManager>& s) {
    s.op("CheckInputs", &InputManager::CheckInputs);
}
ENGINE_REGISTER(InputManager);

}  // namespace game
