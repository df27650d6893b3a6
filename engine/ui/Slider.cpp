/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle rectangle.
 * Pointer and key input end in SetValue, which clamps, stores, redraws and then notifies;
 * SetValueWithoutNotify does the same without the last step. Pointer positions and anchors both
 * work in fractions of the range, which normalizedValue and SetNormalizedValue convert to and from
 * values. Presses and moves along the other axis are also passed to Selectable, which handles
 * selection and navigation.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// A gamepad or arrow-key step on a slider of fractional values: a tenth of its range.
constexpr float kKeyStepFraction = 0.1f;
}  // namespace

void Slider::OnEnable() {
    Selectable::OnEnable();
    value_ = Clamp(value_);  // level data may hold anything
    UpdateVisuals();
}

// Turns NaN and infinities into minValue, since NaN would pass through std::clamp. The bounds are
// sorted because std::clamp needs the low one first, and minValue may be the larger.
float Slider::Clamp(float v) const {
    if (!std::isfinite(v)) v = minValue;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = Mathf::Round(v);
    return v;
}

// Rounds again on reading, because wholeNumbers is public and can be switched on after a
// fractional value was stored.
float Slider::value() const { return wholeNumbers ? Mathf::Round(value_) : value_; }

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float next = Clamp(v);
    // Listeners stay quiet when the clamped value is the same, but the visuals are still
    // refreshed: SetMinValue and SetMaxValue come through here, and a new range moves the handle
    // even if the value stays.
    if (next == value_) {
        UpdateVisuals();
        return;
    }
    // Stored and drawn before anyone is told, so a callback that reads value() sees the new one.
    value_ = next;
    UpdateVisuals();
    InvokeWithValue(onValueChanged, next);
    // Iterates over a copy so that a listener may add listeners or clear them during the call.
    auto copy = listeners_;
    for (auto& fn : copy) fn(next);
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful fraction; this returns 0 instead of dividing by nothing.
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

// Goes through SetValue, so whole numbers snap: on 0..10, 0.34 becomes 3.4 and then 3.
void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minValue, maxValue, t)); }

// Changing a bound clamps the value again and may notify: raising the minimum from 0 to 5 with the
// value at 3 sets it to 5.
void Slider::SetMinValue(float v) {
    minValue = v;
    SetValue(value_);
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    SetValue(value_);
}

float Slider::step() const { return wholeNumbers ? 1.0f : (maxValue - minValue) * kKeyStepFraction; }

// Writes only the anchors, as fractions of each rectangle's parent; offsets and sizes are kept.
// With t at 0.25 from left to right, the fill spans (0, 0) to (0.25, 1) and the handle's two
// anchors meet at x = 0.25. Reversed, the fill spans 0.75 to 1.
void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int axis = horizontal() ? 0 : 1;
    auto set = [&](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        if (reversed()) set(mn, 1 - t);
        else set(mx, t);
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 mn{0, 0}, mx{1, 1};
        float at = reversed() ? 1 - t : t;
        set(mn, at);
        set(mx, at);
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    // Measured along the area the handle or fill moves in, else along the slider itself.
    RectTransform* area = nullptr;
    // The parent is the right area to measure because the anchors are fractions of it, which puts
    // the handle under the pointer.
    if (handleRect) area = handleRect->parentRect();
    if (!area && fillRect) area = fillRect->parentRect();
    if (!area) area = GetComponent<RectTransform>();
    Canvas* canvas = Canvas::Of(*this);
    if (!area || !canvas) return;
    Rect r = area->CanvasRect();
    Vector2 p;
    if (!canvas->ScreenToCanvasPoint(e.position, p)) return;
    float len = horizontal() ? r.width : r.height;
    if (len <= 0) return;
    // With the area starting at 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 when
    // reversed. Positions beyond either end are clamped to it, so a drag may leave the bar.
    float t = horizontal() ? (p.x - r.x) / len : (p.y - r.y) / len;
    t = std::clamp(t, 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // The base call comes first and unconditionally, so the press state is tracked even when the
    // value may not change.
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    e.useDragThreshold = false;  // the value follows the pointer from the first pixel
    SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetFromPointer(e);
}

void Slider::OnMove(AxisEventData& e) {
    if (!IsInteractable()) {
        Selectable::OnMove(e);
        return;
    }
    // Along its own axis the slider takes the move; across it, navigation moves on.
    float sign = 0;
    if (horizontal() && (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right))
        sign = e.moveDir == MoveDirection::Right ? 1.0f : -1.0f;
    if (!horizontal() && (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down))
        sign = e.moveDir == MoveDirection::Up ? 1.0f : -1.0f;
    if (sign == 0) {
        Selectable::OnMove(e);
        return;
    }
    // Flipped so the handle moves the way the player pushes, though the value runs from right to
    // left or top to bottom.
    if (reversed()) sign = -sign;
    SetValue(value_ + sign * step() * (maxValue >= minValue ? 1.0f : -1.0f));
    e.used = true;
}

// The value field is bound to the stored member itself, which bypasses Clamp; the SetValue
// operation clamps and notifies.
void Slider::Describe(Schema<Slider>& s) {
    s.inherit<Selectable>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::SetValue);
}

ENGINE_REGISTER(Slider);

}  // namespace engine
