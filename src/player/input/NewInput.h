// The game's one input layer: every key, button and axis read goes through here. It answers
// from the current gamepad only, each supported key code standing for one gamepad control;
// the on-screen touch controls and, on desktop, the keyboard and mouse present themselves
// as that gamepad. Look input arrives as a per-frame delta written by the look area.
#pragma once
#include <string_view>
#include "engine/core/Math.h"

namespace game {

class NewInput {
public:
    // Look delta of the current frame, written by JoystickBindtoNEWINPUT.
    static engine::Vector2 mouse_delta;
    // Drag or left stick of a non-look touch area; nothing in the game reads it.
    static engine::Vector2 move_delta;

    // 0 up, 1 went down this frame, 2 held; 0 for every key without a current gamepad.
    static int GetKeyState(int key);
    static bool GetKey(int key) { return GetKeyState(key) != 0; }
    static bool GetKeyDown(int key) { return GetKeyState(key) == 1; }
    // True in every frame in which the key is not held, not only the release frame.
    static bool GetKeyUp(int key) { return GetKeyState(key) == 0; }

    // "Fire1"/"Fire2": true while the right/left trigger is above 0. "Cancel": true in the
    // frame in which the start button went down. Anything else: false.
    static bool GetButtonDown(std::string_view button);

    // "Mouse X"/"Mouse Y" give the look delta; every other axis reads 0.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis) { return GetAxis(axis); }

    static int touchCount();
    static engine::Vector2 mousePosition();
    // Buttons 1 (left), 2 (right) and 3 (middle) of the current mouse; other numbers false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);

    // Left-stick thresholds behind the movement keys.
    static constexpr float kStickForward = 0.05f;  // W and S: a light push already walks
    static constexpr float kStickSide = 0.55f;     // A and D: strafing needs a firm push
};

}  // namespace game
