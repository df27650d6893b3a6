/*
 * Turns finger presses and drags into button, trigger and stick state on one shared gamepad. A
 * press claims a control for one pointer id, and other pointers are ignored until that one lets go
 * or the component is disabled. The pad is written only when such an event arrives, so a held
 * button or pushed stick stays as last set until its release resets it.
 */
#include "player/input/OnScreenControls.h"
#include <string_view>
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace game {

namespace {
constexpr int kTouchPadId = 0x5443;

struct Named {
    std::string_view name;
    engine::GamepadButton button;
};
constexpr Named kButtons[] = {
    {"south", engine::GamepadButton::South},         {"east", engine::GamepadButton::East},
    {"west", engine::GamepadButton::West},           {"north", engine::GamepadButton::North},
    {"dpadUp", engine::GamepadButton::DpadUp},       {"dpadDown", engine::GamepadButton::DpadDown},
    {"dpadLeft", engine::GamepadButton::DpadLeft},   {"dpadRight", engine::GamepadButton::DpadRight},
    {"leftStick", engine::GamepadButton::LeftStick}, {"rightStick", engine::GamepadButton::RightStick},
    {"start", engine::GamepadButton::Start},         {"select", engine::GamepadButton::Select},
};
}  // namespace

engine::Gamepad& TouchGamepad() {
    return engine::InputSystem::Get().ConnectGamepad(kTouchPadId, "On-screen controls");
}

void OnScreenButton::Set(bool down) {
    held_ = down;
    engine::Gamepad& pad = TouchGamepad();
    // Triggers take an analog value, 1 or 0 here, so they are handled apart from the kButtons
    // table.
    if (control == "rightTrigger") return pad.SetRightTrigger(down ? 1.0f : 0.0f);
    if (control == "leftTrigger") return pad.SetLeftTrigger(down ? 1.0f : 0.0f);
    for (const Named& n : kButtons)
        if (n.name == control) return pad.SetButton(n.button, down);
    engine::Log::Warning("on-screen button \"" + gameObject()->name() + "\": unknown control \"" + control + "\"");
}

void OnScreenButton::OnPointerDown(engine::PointerEventData& e) {
    if (held_) return;
    pointer_ = e.pointerId;
    Set(true);
}

void OnScreenButton::OnPointerUp(engine::PointerEventData& e) {
    if (held_ && e.pointerId == pointer_) Set(false);
}

// A button disabled mid-press lets go here; otherwise the pad could keep the control down, and
// with held_ still true the next press would be ignored.
void OnScreenButton::OnDisable() {
    if (held_) Set(false);
}

void OnScreenButton::Describe(engine::Schema<OnScreenButton>& s) { s.field("control", &OnScreenButton::control); }
ENGINE_REGISTER(OnScreenButton);

void OnScreenStick::Set(engine::Vector2 v) {
    engine::Gamepad& pad = TouchGamepad();
    if (left) pad.SetLeftStick(v);
    else pad.SetRightStick(v);
}

void OnScreenStick::OnPointerDown(engine::PointerEventData& e) {
    if (held_) return;
    held_ = true;
    pointer_ = e.pointerId;
    // The push is measured from where the finger lands, so a press without a drag leaves the stick
    // unmoved.
    origin_ = e.position;
    e.useDragThreshold = false;  // the stick moves from the first pixel
}

void OnScreenStick::OnDrag(engine::PointerEventData& e) {
    if (!held_ || e.pointerId != pointer_ || range <= 0) return;
    // With range 100, a drag of (30, 40) gives (0.3, 0.4), while (300, 400) gives (3, 4), cut to
    // length 1 as (0.6, 0.8).
    Set(engine::Vector2::ClampMagnitude((e.position - origin_) / range, 1));
}

void OnScreenStick::OnPointerUp(engine::PointerEventData& e) {
    if (!held_ || e.pointerId != pointer_) return;
    held_ = false;
    Set(engine::Vector2::zero());
}

void OnScreenStick::OnDisable() {
    if (!held_) return;
    held_ = false;
    Set(engine::Vector2::zero());
}

void OnScreenStick::Describe(engine::Schema<OnScreenStick>& s) {
    s.field("left", &OnScreenStick::left).field("range", &OnScreenStick::range);
}
ENGINE_REGISTER(OnScreenStick);

}  // namespace game
