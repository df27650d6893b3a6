// The on-screen touch controls' buttons and stick: while a finger holds one, it holds the
// gamepad control it stands for on the touch controls' own gamepad, so the input layer reads
// touches exactly as it reads a pad. The user interface delivers the pointer events; the
// controls live in the "mobile_input_container" resource.
#pragma once
#include <string>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Gamepad;
}

namespace game {

// The gamepad the on-screen controls drive, connected on first use.
engine::Gamepad& TouchGamepad();

class OnScreenButton : public engine::Behaviour, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    // "south", "east", "west", "north", "dpadUp", "dpadDown", "dpadLeft", "dpadRight",
    // "leftStick", "rightStick", "start", "select", "leftTrigger" or "rightTrigger".
    std::string control;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDisable() override;

    static void Describe(engine::Schema<OnScreenButton>& s);

private:
    void Set(bool down);
    int pointer_ = 0;
    bool held_ = false;
};

class OnScreenStick : public engine::Behaviour,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler,
                      public engine::DragHandler {
public:
    bool left = true;       // the left stick, else the right
    float range = 100;      // pixels of drag for a full push

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDisable() override;

    static void Describe(engine::Schema<OnScreenStick>& s);

private:
    void Set(engine::Vector2 v);
    engine::Vector2 origin_;
    int pointer_ = 0;
    bool held_ = false;
};

}  // namespace game
