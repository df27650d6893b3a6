#include "player/input/NewInput.h"
#include "engine/input/Input.h"
#include "player/input/KeyCode.h"

namespace game {

engine::Vector2 NewInput::mouse_delta{};
engine::Vector2 NewInput::move_delta{};

namespace {

using engine::GamepadButton;

// The button each key code stands for; the movement keys ride on the left stick instead.
bool ButtonFor(int key, GamepadButton& out) {
    switch (key) {
        case key::Tab: out = GamepadButton::RightStickPress; return true;
        case key::Space: out = GamepadButton::South; return true;
        case key::Alpha1: out = GamepadButton::DpadLeft; return true;
        case key::Alpha2: out = GamepadButton::DpadRight; return true;
        case key::Alpha3: out = GamepadButton::DpadDown; return true;
        case key::R: out = GamepadButton::DpadUp; return true;
        case key::F: out = GamepadButton::North; return true;
        case key::LeftShift: out = GamepadButton::West; return true;
        case key::LeftControl: out = GamepadButton::East; return true;
        case key::Mouse0: out = GamepadButton::RightTrigger; return true;
        case key::Mouse1: out = GamepadButton::LeftTrigger; return true;
        default: return false;
    }
}

}  // namespace

int NewInput::GetKeyState(int key) {
    const engine::Gamepad* pad = engine::Gamepad::current();
    if (!pad) return 0;
    GamepadButton button;
    if (ButtonFor(key, button)) {
        if (pad->WasPressedThisFrame(button)) return 1;
        return pad->IsPressed(button) ? 2 : 0;
    }
    // A stick never "goes down", so the movement keys only ever read as held.
    const engine::Vector2 stick = pad->leftStick();
    switch (key) {
        case key::W: return stick.y > kStickForward ? 2 : 0;
        case key::S: return stick.y < -kStickForward ? 2 : 0;
        case key::A: return stick.x < -kStickSide ? 2 : 0;
        case key::D: return stick.x > kStickSide ? 2 : 0;
        default: return 0;
    }
}

bool NewInput::GetButtonDown(std::string_view button) {
    const engine::Gamepad* pad = engine::Gamepad::current();
    if (!pad) return false;
    if (button == "Fire1") return pad->rightTrigger() > 0;
    if (button == "Fire2") return pad->leftTrigger() > 0;
    // Every reader of "Cancel" sees the press in the frame it happens, and a read of any
    // other button in between cannot swallow it.
    if (button == "Cancel") return pad->WasPressedThisFrame(GamepadButton::Start);
    return false;
}

float NewInput::GetAxis(std::string_view axis) {
    if (axis == "Mouse X") return mouse_delta.x;
    if (axis == "Mouse Y") return mouse_delta.y;
    return 0;
}

int NewInput::touchCount() {
    const engine::Touchscreen* t = engine::Touchscreen::current();
    return t ? static_cast<int>(t->touches().size()) : 0;
}

engine::Vector2 NewInput::mousePosition() {
    const engine::Mouse* m = engine::Mouse::current();
    return m ? m->position() : engine::Vector2{};
}

namespace {
bool MouseButtonFor(int button, engine::MouseButton& out) {
    switch (button) {
        case 1: out = engine::MouseButton::Left; return true;
        case 2: out = engine::MouseButton::Right; return true;
        case 3: out = engine::MouseButton::Middle; return true;
        default: return false;
    }
}
}  // namespace

bool NewInput::GetMouseButton(int button) {
    const engine::Mouse* m = engine::Mouse::current();
    engine::MouseButton b;
    return m && MouseButtonFor(button, b) && m->IsPressed(b);
}

bool NewInput::GetMouseButtonDown(int button) {
    const engine::Mouse* m = engine::Mouse::current();
    engine::MouseButton b;
    return m && MouseButtonFor(button, b) && m->WasPressedThisFrame(b);
}

}  // namespace game
