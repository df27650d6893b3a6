// The end of a demo's last level: when it starts it freezes the player, stops the clock,
// saves progress, and after a pause shows the results with the credits as the next scene.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
}

namespace game {

class StatsManager;

class DemoEnd : public engine::Behaviour {
public:
    engine::Ref<engine::Image> img;
    bool fade = false;
    engine::Ref<StatsManager> sm;

    void Start() override;

    void Stats();
    void StartFade() { fade = true; }

    static void Describe(engine::Schema<DemoEnd>& s);
};

}  // namespace game
