/*
 * Writes one of NewInput's shared deltas each frame, from the touch drag or the current pad's
 * stick.
 */
#include "player/input/JoystickBindtoNEWINPUT.h"
#include "engine/input/Devices.h"
#include "player/input/NewInput.h"
#include "player/input/TouchThingy.h"

namespace game {

void JoystickBindtoNEWINPUT::Update() {
    engine::Vector2 drag = tt ? tt->TouchDist : engine::Vector2::zero();
    const engine::Gamepad* pad = engine::Gamepad::current();
    engine::Vector2& out = isMouse ? NewInput::mouse_delta : NewInput::move_delta;
    // A drag wins over the pad. With neither, the else branch writes zero and stops the last
    // motion. A drag of (8, 0) gives (2, 0).
    if (drag == engine::Vector2::zero() && pad)
        out = isMouse ? pad->rightStick() : pad->leftStick();
    else
        out = drag / kDragPerLookUnit;
}

void JoystickBindtoNEWINPUT::Describe(engine::Schema<JoystickBindtoNEWINPUT>& s) {
    s.field("tt", &JoystickBindtoNEWINPUT::tt).field("isMouse", &JoystickBindtoNEWINPUT::isMouse);
}
ENGINE_REGISTER(JoystickBindtoNEWINPUT);

}  // namespace game
