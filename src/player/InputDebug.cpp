// The touch list text.
#include "player/InputDebug.h"
#include "engine/core/Format.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Text.h"

namespace game {

void InputDebug::Update() {
    auto* text = GetComponent<engine::Text>();
    if (!text) return;
    const engine::Touchscreen* ts = engine::InputSystem::Get().touchscreen();
    // Without a touch screen the list is empty and the text reads "TOUCH COUNT: 0".
    const auto& touches = ts ? ts->touches() : std::vector<engine::Touch>{};
    std::string out = "TOUCH COUNT: " + std::to_string(touches.size());
    // Adds one line per finger: id 3 at (120.5, 40) appears as "ID:3POS:(120.5, 40.0)".
    for (const engine::Touch& t : touches)
        out += "\nID:" + std::to_string(t.touchId) + "POS:(" + engine::Format::Fixed(t.position.x, 1) + ", " +
               engine::Format::Fixed(t.position.y, 1) + ")";
    text->text = out;
}

void InputDebug::Describe(engine::Schema<InputDebug>& s) { (void)s; }

ENGINE_REGISTER(InputDebug);

}  // namespace game
