#include "player/input/NewInput.h"
#include "engine/input/Devices.h"
#include "player/input/KeyCode.h"

namespace game {

engine::Vector2 NewInput::mouse_delta{};
engine::Vector2 NewInput::move_delta{};

namespace {

// The control each key code stands for; the movement keys ride on the left stick instead.
const engine::ButtonControl* ControlFor(const engine::Gamepad& pad, int key) {
    switch (key) {
        case key::Tab: return &pad.rightStickButton();
        case key::Space: return &pad.south();
        case key::Alpha1: return &pad.dpadLeft();
        case key::Alpha2: return &pad.dpadRight();
        case key::Alpha3: return &pad.dpadDown();
        case key::R: return &pad.dpadUp();
        case key::F: return &pad.north();
        case key::LeftShift: return &pad.west();
        case key::LeftControl: return &pad.east();
        case key::Mouse0: return &pad.rightTrigger();
        case key::Mouse1: return &pad.leftTrigger();
        default: return nullptr;
    }
}

}  // namespace

int NewInput::GetKeyState(int key) {
    const engine::Gamepad* pad = engine::Gamepad::current();
    if (!pad) return 0;
    if (const engine::ButtonControl* b = ControlFor(*pad, key)) {
        if (b->wasPressedThisFrame()) return 1;
        return b->isPressed() ? 2 : 0;
    }
    // A stick never "goes down", so the movement keys only ever read as held.
    const engine::Vector2 stick = pad->leftStick();
    switch (key) {
        case key::W: return stick.y > kStickForward ? 2 : 0;
        case key::S: return stick.y < -kStickForward ? 2 : 0;
        case key::A: return stick.x < -kStickSide ? 2 : 0;
        case key::D: return stick.x > kStickSide ? 2 : 0;
        default: break;
    }
    // A key with no gamepad control (Q, E, G, or any key the player binds an action to) is
    // read from the keyboard itself: through the pad alone such a binding could never fire.
    if (const engine::Keyboard* kb = engine::Keyboard::current()) {
        const auto k = static_cast<engine::KeyCode>(key);
        if (kb->WasPressedThisFrame(k)) return 1;
        return kb->IsPressed(k) ? 2 : 0;
    }
    return 0;
}

bool NewInput::GetButtonDown(std::string_view button) {
    const engine::Gamepad* pad = engine::Gamepad::current();
    if (!pad) return false;
    if (button == "Fire1") return pad->rightTrigger().value() > 0;
    if (button == "Fire2") return pad->leftTrigger().value() > 0;
    // Every reader of "Cancel" sees the press in the frame it happens, and a read of any
    // other button in between cannot swallow it.
    if (button == "Cancel") return pad->start().wasPressedThisFrame();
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
    return m && MouseButtonFor(button, b) && m->button(b).isPressed();
}

bool NewInput::GetMouseButtonDown(int button) {
    const engine::Mouse* m = engine::Mouse::current();
    engine::MouseButton b;
    return m && MouseButtonFor(button, b) && m->button(b).wasPressedThisFrame();
}

}  // namespace game
