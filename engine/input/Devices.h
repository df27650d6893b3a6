// Input devices: keyboard, mouse, gamepads and a touchscreen. Feeds (SDL events, a scripted
// file, a test) write raw state at any time; the input system latches it once per frame, so
// every reader within a frame sees the same presses and releases.
//
// Screen positions are pixels with the origin at the bottom left, y up, as cameras take them.
#pragma once
#include <array>
#include <string>
#include <vector>
#include "engine/core/Vector.h"
#include "engine/input/KeyCode.h"

namespace engine {

// A key or button: held now, and whether it went down or up since the previous frame. A
// press and release that both fall between two frames still reports both edges.
class ButtonControl {
public:
    bool isPressed() const { return pressed_; }
    bool wasPressedThisFrame() const { return down_; }
    bool wasReleasedThisFrame() const { return up_; }
    // 0 or 1 for digital buttons; the analog amount for triggers.
    float value() const { return value_; }

    // Feed side.
    void SetRaw(bool pressed);
    // An analog control that counts as pressed from pressPoint up.
    void SetRawValue(float value, float pressPoint);
    bool rawPressed() const { return raw_; }
    void Latch();

private:
    bool raw_ = false;
    float rawValue_ = 0;
    int presses_ = 0, releases_ = 0;
    bool pressed_ = false, down_ = false, up_ = false;
    float value_ = 0;
};

class InputDevice {
public:
    virtual ~InputDevice() = default;
    virtual void Latch() = 0;
    std::string name;
    // Raised by feeds when the device is used; the input system reads and clears it.
    bool usedSinceLatch = false;
};

class Keyboard : public InputDevice {
public:
    static Keyboard* current();

    bool IsPressed(KeyCode k) const { return key(k).isPressed(); }
    bool WasPressedThisFrame(KeyCode k) const { return key(k).wasPressedThisFrame(); }
    bool WasReleasedThisFrame(KeyCode k) const { return key(k).wasReleasedThisFrame(); }
    bool anyKeyPressed() const;
    // An unknown code reads as a key that is never pressed.
    const ButtonControl& key(KeyCode k) const;

    void SetKey(KeyCode k, bool pressed);
    // Lets go of every key (the window lost focus and will not see the key-ups).
    void ReleaseAll();
    void Latch() override;

private:
    std::array<ButtonControl, kKeyCodeLimit> keys_{};
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2, Back = 3, Forward = 4 };

class Mouse : public InputDevice {
public:
    static Mouse* current();

    Vector2 position() const { return position_; }
    // Movement since the previous frame, y up.
    Vector2 delta() const { return delta_; }
    // Wheel movement since the previous frame; y positive away from the user.
    Vector2 scroll() const { return scroll_; }
    const ButtonControl& button(MouseButton b) const { return buttons_[static_cast<int>(b)]; }
    const ButtonControl& leftButton() const { return button(MouseButton::Left); }
    const ButtonControl& rightButton() const { return button(MouseButton::Right); }
    const ButtonControl& middleButton() const { return button(MouseButton::Middle); }

    void SetPosition(Vector2 p);
    // Relative movement (also moves the position).
    void AddMotion(Vector2 d);
    void AddScroll(Vector2 s);
    void SetButton(MouseButton b, bool pressed);
    void ReleaseAll();
    void Latch() override;

private:
    Vector2 rawPosition_, rawDelta_, rawScroll_;
    Vector2 position_, delta_, scroll_;
    std::array<ButtonControl, 5> buttons_{};
};

enum class GamepadButton {
    South, East, West, North,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    LeftStick, RightStick,   // the sticks pressed in
    LeftShoulder, RightShoulder,
    Start, Select,
    Count
};

class Gamepad : public InputDevice {
public:
    // Triggers count as pressed buttons from this amount up.
    static constexpr float kTriggerPressPoint = 0.5f;

    // The gamepad used last (or connected last when none has been used); null when none.
    static Gamepad* current();
    static std::vector<Gamepad*> all();

    const ButtonControl& button(GamepadButton b) const { return buttons_[static_cast<int>(b)]; }
    const ButtonControl& south() const { return button(GamepadButton::South); }
    const ButtonControl& east() const { return button(GamepadButton::East); }
    const ButtonControl& west() const { return button(GamepadButton::West); }
    const ButtonControl& north() const { return button(GamepadButton::North); }
    const ButtonControl& dpadUp() const { return button(GamepadButton::DpadUp); }
    const ButtonControl& dpadDown() const { return button(GamepadButton::DpadDown); }
    const ButtonControl& dpadLeft() const { return button(GamepadButton::DpadLeft); }
    const ButtonControl& dpadRight() const { return button(GamepadButton::DpadRight); }
    const ButtonControl& leftStickButton() const { return button(GamepadButton::LeftStick); }
    const ButtonControl& rightStickButton() const { return button(GamepadButton::RightStick); }
    const ButtonControl& start() const { return button(GamepadButton::Start); }
    const ButtonControl& select() const { return button(GamepadButton::Select); }
    // Sticks in [-1, 1] on each axis, y up.
    Vector2 leftStick() const { return leftStick_; }
    Vector2 rightStick() const { return rightStick_; }
    // Analog value in [0, 1]; isPressed from kTriggerPressPoint.
    const ButtonControl& leftTrigger() const { return leftTrigger_; }
    const ButtonControl& rightTrigger() const { return rightTrigger_; }

    void SetButton(GamepadButton b, bool pressed);
    void SetLeftStick(Vector2 v);
    void SetRightStick(Vector2 v);
    void SetLeftTrigger(float v);
    void SetRightTrigger(float v);
    void Latch() override;

    int deviceId = -1;  // the feed's own id (SDL instance id); -1 for scripted pads
    // Physical sticks stay within [-1, 1] per axis. A pad fed by code (the desktop mouse
    // riding on the right stick) may carry larger values so fast turns are not capped.
    bool clampSticks = true;

private:
    std::array<ButtonControl, static_cast<int>(GamepadButton::Count)> buttons_{};
    ButtonControl leftTrigger_, rightTrigger_;
    Vector2 rawLeft_, rawRight_, leftStick_, rightStick_;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int touchId = 0;
    Vector2 position;
    Vector2 delta;          // since the previous frame
    Vector2 startPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Touchscreen : public InputDevice {
public:
    static Touchscreen* current();

    // This frame's touches in the order they began; a lifted touch stays one frame with
    // phase Ended.
    const std::vector<Touch>& touches() const { return touches_; }
    // Touches still on the screen (not Ended or Canceled).
    int activeTouchCount() const;

    void TouchDown(int id, Vector2 position);
    void TouchMove(int id, Vector2 position);
    void TouchUp(int id, Vector2 position);
    void TouchUp(int id);
    void Latch() override;

private:
    struct Raw {
        int id;
        Vector2 position;
        bool lifted = false;
        bool reported = false;  // latched at least once
        Vector2 start, lastLatched;
    };
    std::vector<Raw> raw_;
    std::vector<Touch> touches_;
};

}  // namespace engine
