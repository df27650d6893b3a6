// Two displays that follow a slider on the options pages and the HUD: SliderToFillAmount
// fills an image as far as the slider is along (fading with its bar group), and
// SliderValueToText writes the value, or a word at either end, into a text.
#pragma once
#include <string>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class FadeOutBars;

class SliderToFillAmount : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> targetSlider;
    float maxFill = 1;
    bool copyColor = false;
    engine::Ref<engine::Image> img;  // its own image, found once
    engine::Ref<FadeOutBars> mama;   // the bar group that fades it
    bool dontFadeUntilEmpty = false;

    void Update() override;

    static void Describe(engine::Schema<SliderToFillAmount>& s);

private:
    bool lookedForImage_ = false;
};

class SliderValueToText : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> targetSlider;  // the slider among its parents when unset
    engine::Ref<engine::Text> targetText;      // its own text when unset
    std::string suffix, ifMax, ifMin;
    engine::Color minColor = engine::Color::clear(), maxColor = engine::Color::clear();
    engine::Color origColor = engine::Color::white();

    void Start() override;
    void Update() override;

    static void Describe(engine::Schema<SliderValueToText>& s);
};

}  // namespace game
