/*
 * Flips a switch and shows its state: clicks and submits go through SetIsOn, which notifies only
 * on a real change, while the graphic is shown or hidden through its tint's alpha.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->tint.a = isOn_ ? 1.0f : 0.0f;
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    InvokeWithValue(onValueChanged, on);
    // Calls go through a copy, so a listener that adds or clears listeners does not invalidate the
    // loop.
    auto copy = listeners_;
    for (auto& fn : copy) fn(on);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::Describe(Schema<Toggle>& s) {
    s.inherit<Selectable>()
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("SetIsOn", &Toggle::SetIsOn);
}

ENGINE_REGISTER(Toggle);

}  // namespace engine
