// The first run's content warning: plays the warning video, then fades to black, holds, and
// fades back before loading the menu (or the tutorial). Fire, a touch, Escape, Space or
// Return skip ahead; a second skip while fading loads at once.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class VideoPlayer;
}  // namespace engine

namespace game {

class IntroViolenceScreen : public engine::Behaviour {
public:
    engine::Ref<engine::Image> img;
    engine::Ref<engine::VideoPlayer> vp;
    float fadeAmount = 0;
    bool fade = false;
    float targetAlpha = 1;
    bool videoOver = false;

    void Start() override;
    void Update() override;

    void Skip();
    void FadeOut() { fade = true; }

    static void Describe(engine::Schema<IntroViolenceScreen>& s);
};

}  // namespace game
