#include "player/input/DesktopGamepad.h"
#include "engine/input/InputSystem.h"
#include "player/input/NewInput.h"

namespace game {

namespace {

using engine::GamepadButton;
using engine::KeyCode;

struct KeyToButton {
    KeyCode key;
    GamepadButton button;
};
// The same key-to-control table the input layer reads, run the other way; Escape opens the
// pause menu as the start button does.
constexpr KeyToButton kKeys[] = {
    {KeyCode::Tab, GamepadButton::RightStick},   {KeyCode::Space, GamepadButton::South},
    {KeyCode::Alpha1, GamepadButton::DpadLeft},  {KeyCode::Alpha2, GamepadButton::DpadRight},
    {KeyCode::Alpha3, GamepadButton::DpadDown},  {KeyCode::R, GamepadButton::DpadUp},
    {KeyCode::F, GamepadButton::North},          {KeyCode::LeftShift, GamepadButton::West},
    {KeyCode::LeftControl, GamepadButton::East}, {KeyCode::Escape, GamepadButton::Start},
};

// With both keys of an axis held the first one wins, as the movement reads them (W over S,
// A over D), instead of the two cancelling out.
float Axis(const engine::Keyboard* kb, KeyCode first, float firstValue, KeyCode second) {
    if (!kb) return 0;
    if (kb->IsPressed(first)) return firstValue;
    return kb->IsPressed(second) ? -firstValue : 0.0f;
}

}  // namespace

engine::Gamepad* DesktopGamepad::pad() const {
    engine::InputSystem* input = engine::InputSystem::Find();
    return input ? input->FindGamepad(kDeviceId) : nullptr;
}

void DesktopGamepad::BeginFrame() {
    engine::InputSystem& input = engine::InputSystem::Get();
    const engine::Keyboard* kb = input.keyboard();
    const engine::Mouse* mouse = input.mouse();
    if (!kb && !mouse) {
        // A pad alone (a scripted pad run, a machine with no pointer) has nothing to present,
        // but its right stick must still turn the view.
        LookWithCurrentPad(input);
        return;
    }
    engine::Gamepad& g = input.ConnectGamepad(kDeviceId, "Keyboard and mouse");
    // The mouse delta rides on the right stick: a fast flick must not be capped at one.
    g.clampSticks = false;

    // Only changes are fed, so a real pad in use stays the current one until a key moves.
    bool changed = false;
    auto button = [&](GamepadButton b, bool down) {
        if (g.button(b).rawPressed() == down) return;
        g.SetButton(b, down);
        changed = true;
    };
    for (const KeyToButton& k : kKeys) button(k.button, kb && kb->IsPressed(k.key));

    auto trigger = [&](const engine::ButtonControl& current, bool down, void (engine::Gamepad::*set)(float)) {
        if (current.rawPressed() == down) return;
        (g.*set)(down ? 1.0f : 0.0f);
        changed = true;
    };
    trigger(g.rightTrigger(), mouse && mouse->leftButton().isPressed(), &engine::Gamepad::SetRightTrigger);
    trigger(g.leftTrigger(), mouse && mouse->rightButton().isPressed(), &engine::Gamepad::SetLeftTrigger);

    engine::Vector2 move{Axis(kb, KeyCode::A, -1, KeyCode::D), Axis(kb, KeyCode::W, 1, KeyCode::S)};
    if (!(move == g.leftStick())) {
        g.SetLeftStick(move);
        changed = true;
    }
    engine::Vector2 look = mouse ? mouse->delta() * kStickPerPixel : engine::Vector2::zero();
    if (!(look == g.rightStick())) {
        g.SetRightStick(look);
        changed = true;
    }
    // The devices have already latched this frame; latch the pad again and make it current
    // so this frame's readers see the keys pressed in it.
    if (changed) {
        g.Latch();
        input.SetCurrentGamepad(&g);
    }
    // A desktop has no look area unless the touch controls are loaded, and without this the
    // mouse would never turn the view.
    LookWithCurrentPad(input);
}

// The look delta is the current pad's right stick, as the on-screen look area would make
// it. Only a moving stick and its return to rest are written: a look area's drag, written
// later in the frame, must reach the camera in the next frame rather than be wiped here.
void DesktopGamepad::LookWithCurrentPad(const engine::InputSystem& input) {
    const engine::Gamepad* current = input.currentGamepad();
    const engine::Vector2 stick = current ? current->rightStick() : engine::Vector2::zero();
    if (!(stick == engine::Vector2::zero()) || padLooked_) NewInput::mouse_delta = stick;
    padLooked_ = !(stick == engine::Vector2::zero());
}

}  // namespace game
