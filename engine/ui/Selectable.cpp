/*
 * Tracks pointer, selection and enabled state for a widget, shows it as a tint, and moves the
 * selection between widgets. Event handlers update the hover and press flags and then call
 * ApplyTransition, which works out the colour afresh; selection itself is held by the current
 * EventSystem and only queried here. OnEnable and OnDisable keep a shared list of enabled widgets,
 * which FindSelectable searches when a move has no explicit link. A derived class that overrides
 * these handlers must call the base version to keep the list and the flags right.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Enabled widgets, for navigation searches. Weak, so a widget that dies without being
// disabled first is simply skipped.
std::vector<Ref<Selectable>>& Enabled() {
    // Built on first use, so the list exists whichever widget is enabled first.
    static std::vector<Ref<Selectable>> all;
    return all;
}

// Converts to screen units because widgets on different canvases may be scaled differently, and
// FindSelectable compares them with each other. A widget without a rectangle counts as being at
// the origin.
Vector2 CenterOnScreen(const Selectable& s) {
    auto* rt = s.GetComponent<RectTransform>();
    if (!rt) return {};
    Vector2 c = rt->CanvasRect().center();
    if (Canvas* canvas = Canvas::Of(s)) c = canvas->CanvasToScreen(c);
    return c;
}
}  // namespace

// Works on a copy of the list. Filling the empty arguments in the original would make the first
// value stick, and later calls would no longer look empty. Calls with their own argument keep it.
void InvokeWithValue(const CallbackList& list, const OpArg& value) {
    CallbackList bound = list;
    for (auto& c : bound.calls)
        if (std::holds_alternative<std::monostate>(c.arg)) c.arg = value;
    bound.Invoke();
}

// Drops dead references first, then hands out raw pointers in the order the widgets were enabled.
// Use the result at once; it does not keep the widgets alive.
std::vector<Selectable*> Selectable::allSelectables() {
    auto& all = Enabled();
    std::erase_if(all, [](const Ref<Selectable>& r) { return !r; });
    std::vector<Selectable*> out;
    for (auto& r : all) out.push_back(r.get());
    return out;
}

// Makes sure there is a rectangle to navigate by, and falls back to a graphic on the same object
// when none was assigned.
void Selectable::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    auto& all = Enabled();
    // Removing this widget before adding it keeps it in the list once, even if enabling happens
    // twice in a row.
    std::erase_if(all, [this](const Ref<Selectable>& r) { return !r || r.get() == this; });
    all.emplace_back(this);
    ApplyTransition();
}

void Selectable::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<Selectable>& r) { return !r || r.get() == this; });
    // Hover and press are forgotten here, so a widget disabled in mid-press does not come back
    // looking pressed.
    hovered_ = pressed_ = false;
    ApplyTransition();
}

bool Selectable::isSelected() const {
    EventSystem* es = EventSystem::current();
    return es && es->currentSelectedGameObject() == gameObject();
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    // A request made while the event system reports alreadySelecting is dropped, not queued.
    if (!es || es->alreadySelecting()) return;
    es->SetSelectedGameObject(gameObject());
}

// Derives the tint from the flags each time and stores no previous colour, so calling it
// repeatedly is harmless. It writes only tint and leaves the graphic's own colour alone.
void Selectable::ApplyTransition() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (transition == SelectableTransition::None) {
        // White is written and not just left, so switching the transition off clears an earlier
        // tint.
        g->tint = Color::white();
        return;
    }
    Color c = normalColor;
    // The order is the priority: not interactable wins over pressed, pressed over hovered, hovered
    // over selected. A selected widget under the pointer shows highlightedColor.
    if (!IsInteractable()) c = disabledColor;
    else if (pressed_) c = pressedColor;
    else if (hovered_) c = highlightedColor;
    else if (isSelected()) c = selectedColor;
    g->tint = c;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyTransition();
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyTransition();
}
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // A pointer press selects the widget, so a gamepad can carry on from there.
    if (IsInteractable() && navigation != NavigationMode::None) Select();
    // Set even when the widget is not interactable; ApplyTransition hides it behind the disabled
    // colour. OnPointerUp likewise clears it without asking.
    pressed_ = true;
    ApplyTransition();
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pressed_ = false;
    ApplyTransition();
}
void Selectable::OnSelect() { ApplyTransition(); }
void Selectable::OnDeselect() { ApplyTransition(); }

void Selectable::OnMove(AxisEventData& e) {
    Selectable* next = nullptr;
    switch (e.moveDir) {
        case MoveDirection::Left: next = FindSelectableOnLeft(); break;
        case MoveDirection::Right: next = FindSelectableOnRight(); break;
        case MoveDirection::Up: next = FindSelectableOnUp(); break;
        case MoveDirection::Down: next = FindSelectableOnDown(); break;
        case MoveDirection::None: break;
    }
    // The event is marked used only if there is somewhere to go. An explicit link to a widget that
    // is not interactable stops the move; the search does not look past it.
    if (next && next->IsInteractable()) {
        next->Select();
        e.used = true;
    }
}

// Scores each enabled widget by its centre and returns the highest, or null when nothing lies that
// way. On a tie the one enabled earlier wins.
Selectable* Selectable::FindSelectable(Vector2 dir) const {
    dir = dir.normalized();
    const Vector2 from = CenterOnScreen(*this);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : allSelectables()) {
        if (s == this || !s->IsInteractable() || s->navigation == NavigationMode::None) continue;
        Vector2 d = CenterOnScreen(*s) - from;
        float along = Vector2::Dot(dir, d);
        // Drops widgets behind or exactly to the side. It also drops one with the same centre,
        // whose distance of zero would be divided by below.
        if (along <= 0) continue;
        // Prefer what lies straight ahead and near: along / distance squared.
        float score = along / d.sqrMagnitude();
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

// In Explicit mode the link is final: when it is unset the answer is null, with no search. The
// other three directions follow the same pattern.
Selectable* Selectable::FindSelectableOnLeft() const {
    if (navigation == NavigationMode::Explicit) return selectOnLeft.get();
    if (navigation == NavigationMode::Horizontal || navigation == NavigationMode::Automatic) return FindSelectable({-1, 0});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
    if (navigation == NavigationMode::Explicit) return selectOnRight.get();
    if (navigation == NavigationMode::Horizontal || navigation == NavigationMode::Automatic) return FindSelectable({1, 0});
    return nullptr;
}
// Up is positive y, and only Vertical and Automatic search along this axis.
Selectable* Selectable::FindSelectableOnUp() const {
    if (navigation == NavigationMode::Explicit) return selectOnUp.get();
    if (navigation == NavigationMode::Vertical || navigation == NavigationMode::Automatic) return FindSelectable({0, 1});
    return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
    if (navigation == NavigationMode::Explicit) return selectOnDown.get();
    if (navigation == NavigationMode::Vertical || navigation == NavigationMode::Automatic) return FindSelectable({0, -1});
    return nullptr;
}

// Lists the settings under the names given here. The hover and press flags are left out, being
// run-time state.
void Selectable::Describe(Schema<Selectable>& s) {
    s.field("interactable", &Selectable::interactable)
        .field("navigation", &Selectable::navigation)
        .field("selectOnUp", &Selectable::selectOnUp)
        .field("selectOnDown", &Selectable::selectOnDown)
        .field("selectOnLeft", &Selectable::selectOnLeft)
        .field("selectOnRight", &Selectable::selectOnRight)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("transition", &Selectable::transition)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("selectedColor", &Selectable::selectedColor)
        .field("disabledColor", &Selectable::disabledColor)
        .op("Select", &Selectable::Select);
}

ENGINE_REGISTER(Selectable);

}  // namespace engine
