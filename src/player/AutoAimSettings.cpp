/*
 * Keeps a slider and the stored auto-aim amount in step: the store fills the slider at Start, and
 * SetAmount writes to the store. The marker asks for a refill by either route, found on the slider
 * in a physics step or passed to SetAmount.
 */
#include "player/AutoAimSettings.h"
#include "menus/Settings.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Slider.h"
#include "player/CameraFrustumTargeter.h"

namespace game {

void AutoAimSettings::Start() { Reload(); }

void AutoAimSettings::FixedUpdate() {
    if (SliderValue() == kReloadMarker) Reload();
}

void AutoAimSettings::SetAmount(float amount) {
    if (amount == kReloadMarker)
        Reload();
    else
        settings::AutoAimAmount.Set(amount);
}

void AutoAimSettings::Reload() {
    SetSliderValue(settings::AutoAimAmount.Get());
}

float AutoAimSettings::SliderValue() const {
    auto* slider = GetComponent<engine::Slider>();
    return slider ? slider->value() : 0;
}

void AutoAimSettings::SetSliderValue(float value) {
    // Set without notifying, so a refill does not pass for a change by the player.
    if (auto* slider = GetComponent<engine::Slider>()) slider->SetValueWithoutNotify(value);
}

void AutoAimSettings::Describe(engine::Schema<AutoAimSettings>& s) { s.op("SetAmount", &AutoAimSettings::SetAmount); }

ENGINE_REGISTER(AutoAimSettings);

}  // namespace game
