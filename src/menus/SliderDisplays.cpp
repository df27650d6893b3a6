// The slider-following displays.
#include "menus/SliderDisplays.h"
#include <algorithm>
#include "engine/core/Format.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "world/ShaderValues.h"

namespace game {

namespace {
constexpr float kBarVisibleFor = 2;  // s a changed bar's group stays before it fades
bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

// The fill is the slider's share of its range times maxFill: a slider from 0 to 200 standing at
// 50, with maxFill 0.5, fills 0.125 of the image.
void SliderToFillAmount::Update() {
    // The flag is set even when no image turns up, so an object without one does not search again
    // every frame.
    if (!lookedForImage_) {
        if (!img) img = GetComponent<engine::Image>();
        lookedForImage_ = true;
    }
    if (!img || !targetSlider) return;
    const engine::Slider& s = *targetSlider;
    const float range = s.maxValue - s.minValue;
    // A slider whose two ends are equal would divide by zero, so it shows as empty.
    const float fill = range != 0 ? maxFill * (s.value() - s.minValue) / range : 0;
    const bool changed = fill != img->fillAmount;
    img->fillAmount = fill;
    // The change was tested before the new fill was written; afterwards the two would be equal.
    // With dontFadeUntilEmpty the timer is also refilled on every frame the slider stands above
    // its minimum.
    if (mama && (changed || (dontFadeUntilEmpty && s.value() > s.minValue))) mama->fadeOutTime = kBarVisibleFor;
    if (copyColor && s.targetGraphic) img->color = s.targetGraphic->color;
    // This has to follow the colour copy, which would overwrite the alpha. With a second or more
    // left the image is opaque; at 0.4 its alpha is 0.4.
    if (mama) {
        engine::Color c = img->color;
        c.a = std::min(mama->fadeOutTime, 1.0f);
        img->color = c;
    }
}

void SliderToFillAmount::Describe(engine::Schema<SliderToFillAmount>& s) {
    using S = SliderToFillAmount;
    s.field("targetSlider", &S::targetSlider)
        .field("maxFill", &S::maxFill)
        .field("copyColor", &S::copyColor)
        .field("img", &S::img)
        .field("mama", &S::mama)
        .field("dontFadeUntilEmpty", &S::dontFadeUntilEmpty);
}

ENGINE_REGISTER(SliderToFillAmount);

void SliderValueToText::Start() {
    if (!targetSlider) targetSlider = GetComponentInParent<engine::Slider>(true);
    if (!targetText) targetText = GetComponent<engine::Text>();
    // Update returns to this colour whenever no end colour applies.
    if (targetText) origColor = targetText->color;
}

void SliderValueToText::Update() {
    if (!targetSlider || !targetText) return;
    const engine::Slider& s = *targetSlider;
    const float v = s.value();
    const bool atMax = v >= s.maxValue, atMin = v <= s.minValue;
    // A word replaces both number and suffix. If the slider's ends coincide, both tests hold and
    // the maximum wins.
    if (!ifMax.empty() && atMax) targetText->text = ifMax;
    else if (!ifMin.empty() && atMin) targetText->text = ifMin;
    else targetText->text = engine::Format::Number(v) + suffix;
    // A clear end colour counts as unset, so the original colour stays at that end.
    const engine::Color none = engine::Color::clear();
    if (atMax && !SameColor(maxColor, none)) targetText->color = maxColor;
    else if (atMin && !SameColor(minColor, none)) targetText->color = minColor;
    else targetText->color = origColor;
}

void SliderValueToText::Describe(engine::Schema<SliderValueToText>& s) {
    using S = SliderValueToText;
    s.field("targetSlider", &S::targetSlider)
        .field("targetText", &S::targetText)
        .field("suffix", &S::suffix)
        .field("ifMax", &S::ifMax)
        .field("ifMin", &S::ifMin)
        .field("minColor", &S::minColor)
        .field("maxColor", &S::maxColor);
}

ENGINE_REGISTER(SliderValueToText);

}  // namespace game
