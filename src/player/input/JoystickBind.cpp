/*
 * Copies a touch area's drag into a two-element buffer each frame while a gamepad is current.
 */
#include "player/input/JoystickBind.h"
#include "engine/input/Devices.h"
#include "player/input/TouchThingy.h"

namespace game {

void JoystickBind::Start() {
    // Decided once, so a pad connected after Start does not enable the copy.
    bound_ = engine::Gamepad::current() != nullptr;
    state_.assign(2, 0.0f);
}

void JoystickBind::Update() {
    if (!bound_ || !engine::Gamepad::current() || !tt) return;
    state_[0] = tt->TouchDist.x;
    state_[1] = tt->TouchDist.y;
}

void JoystickBind::Describe(engine::Schema<JoystickBind>& s) {
    s.field("left", &JoystickBind::left).field("tt", &JoystickBind::tt);
}
ENGINE_REGISTER(JoystickBind);

}  // namespace game
