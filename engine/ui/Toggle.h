// An on/off switch: options pages, the particle switch. Clicking or submitting flips it;
// onValueChanged (level data, given the new state) and code listeners fire whenever the
// state changes, also when code sets it. The checkmark graphic shows while it is on.
#pragma once
#include <functional>
#include <vector>
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    Ref<Graphic> graphic;  // the checkmark
    CallbackList onValueChanged;

    void OnEnable() override;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);             // fires the change when the state changes
    void SetIsOnWithoutNotify(bool on);
    void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

    static void Describe(Schema<Toggle>& s);

private:
    void ShowGraphic();
    bool isOn_ = true;
    std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace engine
