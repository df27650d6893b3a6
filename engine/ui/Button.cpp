/*
 * Turns a left click or a submit into one Press, which does nothing unless the button is
 * interactable and otherwise invokes onClick first and the listeners after it.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
    auto copy = listeners_;  // a listener may change the list
    for (auto& fn : copy) fn();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::OnSubmit() { Press(); }

void Button::Describe(Schema<Button>& s) {
    s.inherit<Selectable>().field("onClick", &Button::onClick).op("Press", &Button::Press);
}

ENGINE_REGISTER(Button);

}  // namespace engine
