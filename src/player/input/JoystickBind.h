// An inert binder left on some touch areas: it copies the area's drag into a private buffer
// shaped like one gamepad stick. Nothing reads the buffer; it has no effect on play. Like the
// other touch-control components it stays out of custom levels.
#pragma once
#include <vector>
#include "engine/scene/Schema.h"
#include "player/LockedOrvikBehaviour.h"

namespace game {

class TouchThingy;

class JoystickBind : public LockedOrvikBehaviour {
public:
    bool left = false;  // the left stick, else the right
    engine::Ref<TouchThingy> tt;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<JoystickBind>& s);

private:
    bool bound_ = false;
    std::vector<float> state_;  // one stick: x and y
};

}  // namespace game
