// Playing by touch alone, as on a phone: every scene but the main menu gets the on-screen
// controls (the "mobile_input_container" resource, while "use_touch" is above 0) and its
// event system takes touches as pointers. Phones play this way by default, and `game
// --touch` plays so on a desktop; app/main.cpp turns it on before the first scene loads.
#pragma once

namespace engine {
class Scene;
}

namespace game {

struct TouchControls {
    // For the scene running now and every scene loaded after, on the current engine.
    static void Enable();
    static bool enabled() { return enabled_; }
    // What that does to one scene.
    static void ShowIn(engine::Scene& scene);

private:
    static inline bool enabled_ = false;
};

}  // namespace game
