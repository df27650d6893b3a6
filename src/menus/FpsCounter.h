// The frames-per-second text of the options and the HUD; a one-frame jitter of one frame per
// second is not shown, so the number does not flicker between two neighbours.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class FpsCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> target;
    float last = 60;

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<FpsCounter>& s);
};

}  // namespace game
