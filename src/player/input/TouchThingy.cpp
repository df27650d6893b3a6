/*
 * Measures how far a held finger has dragged, for others to read from TouchDist. A press records
 * the pointer id, the start position and the id of the touch found there; Update then looks that
 * touch up again each frame, or takes the mouse position when there is none. The matching release
 * ends the press, and the next Update clears the distance.
 */
#include "player/input/TouchThingy.h"
#include "engine/core/Log.h"
#include "engine/input/Devices.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
const engine::Touch* FindTouch(int id) {
    const engine::Touchscreen* screen = engine::Touchscreen::current();
    if (!screen) return nullptr;
    for (const engine::Touch& t : screen->touches())
        if (t.touchId == id) return &t;
    return nullptr;
}
}  // namespace

void TouchThingy::PointerDown(int pointerId, engine::Vector2 position) {
    engine::Log::Info("OnPointerDown");
    if (Pressed) return;
    Pressed = true;
    PointerId = pointerId;
    PointerOld = position;
    // The finger is the touch sitting where the pointer went down; the last one wins.
    if (const engine::Touchscreen* screen = engine::Touchscreen::current())
        for (const engine::Touch& t : screen->touches())
            if (t.position == position) TouchId = t.touchId;
    engine::Log::Info("touch id " + std::to_string(TouchId));
    engine::Log::Info("pointer id " + std::to_string(pointerId));
}

void TouchThingy::PointerUp(int pointerId) {
    engine::Log::Info("OnPointerUp");
    engine::Log::Info("touch id unknown");
    engine::Log::Info("pointer id " + std::to_string(pointerId));
    // Another finger lifting must not end the press, so the id has to match the one that began it.
    if (Pressed && pointerId == PointerId) Pressed = false;
}

void TouchThingy::Update() {
    const engine::Touch* touch = FindTouch(TouchId);
    if (debug)
        debug->text = std::string(touch ? "OK" : "NULL") + "|P:" + (Pressed ? "True" : "False") +
                      " TID:" + std::to_string(TouchId);
    if (!Pressed) {
        TouchDist = engine::Vector2::zero();
        return;
    }
    engine::Vector2 p;
    if (touch) {
        p = touch->position;
    } else if (const engine::Mouse* m = engine::Mouse::current()) {
        p = m->position();
    }
    // Pressed at x 100, then seen at 110 and 125, this gives 10 and 15; with NoDelta the start
    // point stays at 100 and it gives 10 and 25.
    TouchDist = p - PointerOld;
    if (!NoDelta) PointerOld = p;
}

void TouchThingy::Describe(engine::Schema<TouchThingy>& s) {
    s.field("NoDelta", &TouchThingy::NoDelta).field("debug", &TouchThingy::debug);
}
ENGINE_REGISTER(TouchThingy);

}  // namespace game
