// A push button: menus, pause pages, the shop. A click or a submit on it while it is
// interactable fires onClick (bound in level data) and the listeners code added.
#pragma once
#include <functional>
#include <vector>
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    CallbackList onClick;

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Presses the button as a click would; nothing happens while it is not interactable.
    void Press();

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

    static void Describe(Schema<Button>& s);

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
