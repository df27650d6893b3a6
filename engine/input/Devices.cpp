/*
 * Turns input that arrives at irregular times into one steady state per frame. Setters write only
 * raw fields, and mark a device as used; Latch then copies raw state into the fields that readers
 * see, so nothing fed is visible before the next latch. Buttons count their edges in between,
 * mouse motion and scroll add up, and sticks keep the last value fed. Touches live in a list of
 * their own, whose entries outlast the lifted finger until Ended has been reported. The static
 * accessors go through the running InputSystem and give null, or an empty list, without one.
 */
#include "engine/input/Devices.h"

#include <algorithm>
#include "engine/core/Mathf.h"
#include "engine/input/InputSystem.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// ButtonControl

void ButtonControl::SetRaw(bool pressed) {
    // Only a change of state counts as an edge, so repeated downs for a held key add nothing. Fed
    // true, true, false from rest, the counters end at one press and one release, and the next
    // latch reports both edges with the button up.
    if (pressed && !raw_) ++presses_;
    if (!pressed && raw_) ++releases_;
    raw_ = pressed;
    rawValue_ = pressed ? 1.0f : 0.0f;
}

void ButtonControl::SetRawValue(float value, float pressPoint) {
    value = Mathf::Clamp01(value);
    // The press point itself counts as pressed: with 0.5, the values 0.3, 0.5, 0.7 give a single
    // press, at 0.5. The value is clamped first, so 1.2 is stored as 1.
    bool pressed = value >= pressPoint;
    if (pressed && !raw_) ++presses_;
    if (!pressed && raw_) ++releases_;
    raw_ = pressed;
    rawValue_ = value;
}

void ButtonControl::Latch() {
    pressed_ = raw_;
    down_ = presses_ > 0;
    up_ = releases_ > 0;
    value_ = rawValue_;
    // Only the edge counters start afresh. The raw state stays, so a held button reads as pressed
    // in later frames without being fed again.
    presses_ = releases_ = 0;
}

// ---------------------------------------------------------------------------------------
// Keyboard

Keyboard* Keyboard::current() {
    InputSystem* s = InputSystem::Find();
    return s ? s->keyboard() : nullptr;
}

const ButtonControl& Keyboard::key(KeyCode k) const {
    // Callers get a reference, so codes out of range need an object that outlives the call. This
    // one is const and is never fed; code 0 leads here too.
    static const ButtonControl never;
    int i = static_cast<int>(k);
    return i > 0 && i < kKeyCodeLimit ? keys_[i] : never;
}

bool Keyboard::anyKeyPressed() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const ButtonControl& b) { return b.isPressed(); });
}

void Keyboard::SetKey(KeyCode k, bool pressed) {
    int i = static_cast<int>(k);
    if (i <= 0 || i >= kKeyCodeLimit) return;
    keys_[i].SetRaw(pressed);
    usedSinceLatch = true;
}

void Keyboard::ReleaseAll() {
    // Going through SetRaw makes each held key report its release at the next latch. The device is
    // not marked as used.
    for (auto& k : keys_)
        if (k.rawPressed()) k.SetRaw(false);
}

void Keyboard::Latch() {
    for (auto& k : keys_) k.Latch();
}

// ---------------------------------------------------------------------------------------
// Mouse

Mouse* Mouse::current() {
    InputSystem* s = InputSystem::Find();
    return s ? s->mouse() : nullptr;
}

void Mouse::SetPosition(Vector2 p) {
    rawPosition_ = p;
    usedSinceLatch = true;
}

void Mouse::AddMotion(Vector2 d) {
    rawDelta_ += d;
    // Motion moves the position as well, but SetPosition leaves the delta alone: a feed that sends
    // only absolute positions produces no delta.
    rawPosition_ += d;
    usedSinceLatch = true;
}

void Mouse::AddScroll(Vector2 s) {
    rawScroll_ += s;
    usedSinceLatch = true;
}

void Mouse::SetButton(MouseButton b, bool pressed) {
    int i = static_cast<int>(b);
    if (i < 0 || i >= static_cast<int>(buttons_.size())) return;
    buttons_[i].SetRaw(pressed);
    usedSinceLatch = true;
}

void Mouse::ReleaseAll() {
    for (auto& b : buttons_)
        if (b.rawPressed()) b.SetRaw(false);
}

void Mouse::Latch() {
    position_ = rawPosition_;
    delta_ = rawDelta_;
    scroll_ = rawScroll_;
    // Motion and scroll are sums since the last latch and must restart at zero, or old movement
    // would count again. The position carries over.
    rawDelta_ = rawScroll_ = Vector2::zero();
    for (auto& b : buttons_) b.Latch();
}

// ---------------------------------------------------------------------------------------
// Gamepad

Gamepad* Gamepad::current() {
    InputSystem* s = InputSystem::Find();
    return s ? s->currentGamepad() : nullptr;
}

std::vector<Gamepad*> Gamepad::all() {
    InputSystem* s = InputSystem::Find();
    return s ? s->gamepads() : std::vector<Gamepad*>{};
}

namespace {
// Each axis is limited by itself, not the length: (1.5, -0.2) becomes (1, -0.2), and a full
// diagonal (1, 1) stays as it is.
Vector2 ClampStick(Vector2 v) {
    return {Mathf::Clamp(v.x, -1.0f, 1.0f), Mathf::Clamp(v.y, -1.0f, 1.0f)};
}
}  // namespace

void Gamepad::SetButton(GamepadButton b, bool pressed) {
    int i = static_cast<int>(b);
    if (i < 0 || i >= static_cast<int>(GamepadButton::Count)) return;
    buttons_[i].SetRaw(pressed);
    usedSinceLatch = true;
}

void Gamepad::SetLeftStick(Vector2 v) {
    rawLeft_ = clampSticks ? ClampStick(v) : v;
    usedSinceLatch = true;
}

void Gamepad::SetRightStick(Vector2 v) {
    rawRight_ = clampSticks ? ClampStick(v) : v;
    usedSinceLatch = true;
}

void Gamepad::SetLeftTrigger(float v) {
    leftTrigger_.SetRawValue(v, kTriggerPressPoint);
    usedSinceLatch = true;
}

void Gamepad::SetRightTrigger(float v) {
    rightTrigger_.SetRawValue(v, kTriggerPressPoint);
    usedSinceLatch = true;
}

void Gamepad::Latch() {
    for (auto& b : buttons_) b.Latch();
    leftTrigger_.Latch();
    rightTrigger_.Latch();
    // A stick is a position rather than a sum, so the raw value is kept and holds until the feed
    // sends another.
    leftStick_ = rawLeft_;
    rightStick_ = rawRight_;
}

// ---------------------------------------------------------------------------------------
// Touchscreen

Touchscreen* Touchscreen::current() {
    InputSystem* s = InputSystem::Find();
    return s ? s->touchscreen() : nullptr;
}

int Touchscreen::activeTouchCount() const {
    int n = 0;
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++n;
    return n;
}

void Touchscreen::TouchDown(int id, Vector2 position) {
    usedSinceLatch = true;
    // Lifted entries are skipped here and in the other touch methods. When an id is used again
    // before the old touch has been reported as Ended, the new contact gets its own entry.
    for (auto& r : raw_)
        if (r.id == id && !r.lifted) {
            // A second down for a finger already on the screen is a move.
            r.position = position;
            return;
        }
    Raw r;
    r.id = id;
    // With all three points equal, the touch starts without any movement.
    r.position = r.start = r.lastLatched = position;
    raw_.push_back(r);
}

void Touchscreen::TouchMove(int id, Vector2 position) {
    usedSinceLatch = true;
    for (auto& r : raw_)
        if (r.id == id && !r.lifted) {
            r.position = position;
            return;
        }
}

void Touchscreen::TouchUp(int id, Vector2 position) {
    usedSinceLatch = true;
    for (auto& r : raw_)
        if (r.id == id && !r.lifted) {
            r.position = position;
            r.lifted = true;
            return;
        }
}

void Touchscreen::TouchUp(int id) {
    // For feeds that send no position with the lift: the touch ends where it was last seen. An
    // unknown id does nothing.
    for (auto& r : raw_)
        if (r.id == id && !r.lifted) {
            TouchUp(id, r.position);
            return;
        }
}

// For example, a finger goes down at (10, 10) and lifts at (14, 10) before the first latch. That
// latch reports Began at (14, 10), and the next one reports Ended with a zero delta.
void Touchscreen::Latch() {
    touches_.clear();
    for (auto& r : raw_) {
        Touch t;
        t.touchId = r.id;
        t.position = r.position;
        t.startPosition = r.start;
        t.delta = r.position - r.lastLatched;
        if (!r.reported) t.phase = TouchPhase::Began;  // a tap inside one frame ends next frame
        else if (r.lifted) t.phase = TouchPhase::Ended;
        else if (t.delta == Vector2::zero()) t.phase = TouchPhase::Stationary;
        else t.phase = TouchPhase::Moved;
        // The finger may have moved between its down and this latch; a touch that begins reports
        // no delta, and startPosition still shows where it landed.
        if (!r.reported) t.delta = Vector2::zero();
        touches_.push_back(t);
    }
    // Ended touches have now been seen; a touch that began this frame stays for its Ended frame.
    std::vector<Raw> keep;
    // The loop above pushed one touch per raw entry in the same order, so index i means the same
    // finger in both lists.
    for (size_t i = 0; i < raw_.size(); ++i) {
        Raw r = raw_[i];
        if (touches_[i].phase == TouchPhase::Ended) continue;
        r.reported = true;
        r.lastLatched = r.position;
        keep.push_back(r);
    }
    raw_ = std::move(keep);
}

}  // namespace engine
