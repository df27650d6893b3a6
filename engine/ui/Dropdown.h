// A choice from a list: resolution, frame-rate cap, crosshair and HUD options. Clicking
// or submitting opens the list over every canvas; picking an item sets value, and
// onValueChanged (level data, given the new index) and code listeners fire whenever the
// value changes, also when code sets it. Options can be replaced at run time; the caption
// text shows the chosen option.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Dropdown : public Selectable,
                 public PointerClickHandler,
                 public SubmitHandler,
                 public CancelHandler {
public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    CallbackList onValueChanged;

    void OnEnable() override;
    void OnDisable() override;

    int value() const { return value_; }
    void SetValue(int v);  // clamped to the options; fires the change when it changes
    void SetValueWithoutNotify(int v);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& more);
    void RefreshShownValue();
    void AddListener(std::function<void(int)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }

    void Show();
    void Hide();
    bool expanded() const { return expanded_; }
    // While open: the item under a canvas point, -1 for none; the highlighted item.
    int ItemAt(Vector2 canvasPoint) const;
    Rect ItemRect(int index) const;  // canvas units of the dropdown's canvas
    int highlighted() const { return highlighted_; }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void OnCancel() override;
    void OnMove(AxisEventData& e) override;

    static void Describe(Schema<Dropdown>& s);

private:
    int value_ = 0;
    bool expanded_ = false;
    int highlighted_ = 0;
    std::vector<std::function<void(int)>> listeners_;
};

}  // namespace engine
