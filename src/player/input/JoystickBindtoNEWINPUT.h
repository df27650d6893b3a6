// Hands a touch area's drag to the input layer each frame: the look area's drag (or the
// right stick when there is no drag) becomes the look delta the camera reads.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace game {

class TouchThingy;

class JoystickBindtoNEWINPUT : public engine::Behaviour {
public:
    engine::Ref<TouchThingy> tt;
    bool isMouse = false;  // this is the look area

    // A drag of this many pixels turns the view by one look unit.
    static constexpr float kDragPerLookUnit = 4;

    void Update() override;

    static void Describe(engine::Schema<JoystickBindtoNEWINPUT>& s);
};

}  // namespace game
