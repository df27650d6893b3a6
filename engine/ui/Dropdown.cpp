/*
 * Keeps a chosen index into a list of options and runs the open list on top of it. Show registers
 * the dropdown with the UI module, and while it is registered the event system's raycast puts it
 * ahead of every other hit, so clicks anywhere arrive here. OnPointerClick and OnSubmit then close
 * the list and pass the pick to SetValue, the one path that fires callbacks. Moves only shift the
 * highlight until a submit.
 */
#include "engine/ui/Dropdown.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"

namespace engine {

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // Closing first keeps the UI module from holding a disabled dropdown as the open one.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::SetValueWithoutNotify(int v) {
    const int last = static_cast<int>(options.size()) - 1;
    // With three options, 7 becomes 2 and -1 becomes 0; with none the value is 0.
    value_ = last < 0 ? 0 : std::clamp(v, 0, last);
    RefreshShownValue();
}

void Dropdown::SetValue(int v) {
    const int before = value_;
    SetValueWithoutNotify(v);
    if (value_ == before) return;
    InvokeWithValue(onValueChanged, value_);
    // Listeners run from a copy, so one may add or remove listeners during the loop. Each gets
    // value_ as it stands at its turn.
    auto copy = listeners_;
    for (auto& fn : copy) fn(value_);
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    // The range is checked because value_ can be out of step with options: Describe exposes both
    // as separate fields, and options is public.
    caption->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)] : "";
}

void Dropdown::Show() {
    if (!IsInteractable() || options.empty() || expanded_) return;
    expanded_ = true;
    highlighted_ = std::clamp(value_, 0, static_cast<int>(options.size()) - 1);
    Engine::current().GetModule<UiModule>().SetOpenDropdown(this);
}

void Dropdown::Hide() {
    if (!expanded_) return;
    expanded_ = false;
    // Another dropdown may have registered since; clearing the entry then would drop that one.
    if (auto* m = Engine::current().FindModule<UiModule>(); m && m->openDropdown() == this) m->SetOpenDropdown(nullptr);
}

Rect Dropdown::ItemRect(int index) const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    Rect r = rt->CanvasRect();
    // The list opens downward, or upward when it would leave the bottom of the canvas.
    float h = r.height;
    // y runs up. For a box at y 100 with height 30, three items sit at 70, 40 and 10. A fourth
    // would reach -20, so the list flips and item 0 sits at 130.
    float y = r.y - h * static_cast<float>(index + 1);
    float bottom = r.y - h * static_cast<float>(options.size());
    if (bottom < 0) y = r.y + r.height + h * static_cast<float>(index);
    return {r.x, y, r.width, h};
}

int Dropdown::ItemAt(Vector2 p) const {
    if (!expanded_) return -1;
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
        if (ItemRect(i).Contains(p)) return i;
    return -1;
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (!expanded_) {
        Show();
        return;
    }
    Canvas* canvas = Canvas::Of(*this);
    Vector2 p;
    // A click outside the list, or one that does not map onto the canvas, gives -1 and only closes
    // it.
    int item = canvas && canvas->ScreenToCanvasPoint(e.position, p) ? ItemAt(p) : -1;
    Hide();  // a click anywhere closes the list; on an item it also chooses it
    if (item >= 0) SetValue(item);
}

void Dropdown::OnSubmit() {
    if (!expanded_) {
        Show();
        return;
    }
    int item = highlighted_;
    // Closed before the value changes, so a callback that calls Show is not undone afterwards.
    // SetValue clamps the item if the options have shrunk meanwhile.
    Hide();
    SetValue(item);
}

void Dropdown::OnCancel() { Hide(); }

void Dropdown::OnMove(AxisEventData& e) {
    if (!expanded_) {
        Selectable::OnMove(e);
        return;
    }
    const int n = static_cast<int>(options.size());
    if (e.moveDir == MoveDirection::Down) highlighted_ = std::min(n - 1, highlighted_ + 1);
    if (e.moveDir == MoveDirection::Up) highlighted_ = std::max(0, highlighted_ - 1);
    // Sideways moves are consumed too, although they leave the highlight alone.
    e.used = true;
}

void Dropdown::Describe(Schema<Dropdown>& s) {
    s.inherit<Selectable>()
        .field("options", &Dropdown::options)
        .field("value", &Dropdown::value_)
        .field("captionText", &Dropdown::captionText)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .op("SetValue", &Dropdown::SetValue)
        .op("Show", &Dropdown::Show)
        .op("Hide", &Dropdown::Hide);
}

ENGINE_REGISTER(Dropdown);

}  // namespace engine
