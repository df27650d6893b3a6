// A value picked along a bar: volume and sensitivity options, and (not interactable) the
// HUD's health and stamina bars. The value stays within min..max, whole when asked;
// onValueChanged (level data, given the new value) and code listeners fire whenever it
// changes, also when code sets it. Dragging or pressing along the bar sets it; a gamepad
// or the arrow keys step it. The fill and handle rectangles follow the value.
#pragma once
#include <functional>
#include <vector>
#include "engine/ui/Selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable,
               public DragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    CallbackList onValueChanged;

    void OnEnable() override;

    float value() const;
    void SetValue(float v);              // fires the change when the value changes
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnMove(AxisEventData& e) override;

    static void Describe(Schema<Slider>& s);

private:
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& e);
    float step() const;
    bool horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
    bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine
