// A touch area of the on-screen controls: tracks the finger that pressed it and how far it
// dragged this frame (or since the press, with NoDelta). The look area's binder turns the
// drag into the look delta. The user interface calls the pointer handlers.
#pragma once
#include <string>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Text;
}

namespace game {

class TouchThingy : public engine::Behaviour, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    engine::Vector2 TouchDist;
    engine::Vector2 PointerOld;
    int PointerId = 0;
    int TouchId = 0;
    bool Pressed = false;
    bool NoDelta = false;
    engine::Ref<engine::Text> debug;  // shows diagnostics

    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override { PointerDown(e.pointerId, e.position); }
    void OnPointerUp(engine::PointerEventData& e) override { PointerUp(e.pointerId); }
    void PointerDown(int pointerId, engine::Vector2 position);
    void PointerUp(int pointerId);

    static void Describe(engine::Schema<TouchThingy>& s);
};

}  // namespace game
