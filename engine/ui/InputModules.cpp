/*
 * Turns the frame's mouse, touch, key and gamepad state into handler calls on UI objects. Process
 * handles navigation first, then the pointers: each is positioned and raycast, then taken through
 * hover, press or release, and drag. The records in pointers_ carry hover, press and drag state
 * between frames, so a record has to stay until its release and exit have been sent. Navigation
 * keeps its own repeat state and works on the event system's selection.
 */
#include "engine/ui/InputModules.h"

#include <algorithm>
#include <cmath>
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {
// Navigation feel: a stick or key counts as a move past this deflection, repeats after
// the first delay and then at the repeat interval while held (seconds, real time).
constexpr float kMoveDeadZone = 0.6f;
constexpr float kRepeatDelay = 0.5f;
constexpr float kRepeatInterval = 0.1f;
// Two presses on the same thing within this many seconds count as a double click.
constexpr float kMultiClickTime = 0.3f;

// Walks up from the second object; null there gives false.
bool IsAncestorOrSelf(GameObject* a, GameObject* of) {
    for (Transform* t = of ? of->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == a) return true;
    return false;
}
// The widget a move starts from when nothing shown is selected (a page was just opened or
// closed): the first interactable widget of the front canvas, top row first, then leftmost.
GameObject* FirstShownSelectable() {
    Selectable* best = nullptr;
    int bestOrder = 0;
    Rect bestRect;
    for (Selectable* s : Selectable::allSelectables()) {
        if (!s->IsInteractable() || s->navigation == NavigationMode::None) continue;
        const Canvas* canvas = Canvas::Of(*s);
        auto* rt = s->GetComponent<RectTransform>();
        if (!canvas || !rt) continue;
        const int order = canvas->rootCanvas().sortingOrder;
        const Rect r = rt->CanvasRect();
        // Centres within half a unit in height count as one row, so small layout differences do
        // not beat left-to-right order. With equal sorting orders, a widget centred at (50, 100)
        // wins over one at (300, 100.3).
        const bool better = !best || order > bestOrder ||
                            (order == bestOrder && (r.center().y > bestRect.center().y + 0.5f ||
                                                    (std::fabs(r.center().y - bestRect.center().y) <= 0.5f &&
                                                     r.center().x < bestRect.center().x)));
        if (better) {
            best = s;
            bestOrder = order;
            bestRect = r;
        }
    }
    return best ? best->gameObject() : nullptr;
}
}  // namespace

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

UiInput& BaseInputModule::input() const { return Engine::current().GetModule<UiModule>().input; }

bool BaseInputModule::IsPointerOver(int pointerId) const {
    // Uses find, so asking about an unknown pointer does not create a record for it.
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerEnter.get() != nullptr;
}

PointerEventData& BaseInputModule::Pointer(int id) {
    // References into a std::map survive the insertion of other entries, so ProcessMouse can hold
    // the left record while the other buttons' records are made.
    auto [it, fresh] = pointers_.try_emplace(id);
    if (fresh) it->second.pointerId = id;
    return it->second;
}

void BaseInputModule::Raycast(PointerEventData& e) {
    EventSystem* es = eventSystem();
    auto hits = es ? es->RaycastAll(e.position) : std::vector<RaycastResult>{};
    // A miss resets the result, so the last frame's target does not linger.
    e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& e, GameObject* newEnter) {
    GameObject* old = e.pointerEnter.get();
    // Null to null carries on, so that entries for dead objects are still dropped from the hovered
    // list.
    if (old == newEnter && newEnter) return;
    // Objects above both keep their hover; the rest of the old chain exits, the rest of
    // the new chain enters.
    GameObject* common = nullptr;
    // Moving from an icon in button A to button B on the same panel finds the panel: the icon and
    // A exit, B enters. With no new target there is no common object and the whole old chain
    // exits.
    for (Transform* t = old ? old->transform() : nullptr; t && newEnter; t = t->parent())
        if (IsAncestorOrSelf(t->gameObject(), newEnter)) {
            common = t->gameObject();
            break;
        }
    for (Transform* t = old ? old->transform() : nullptr; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go == common) break;
        Execute<PointerExitHandler>(go, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
        std::erase_if(e.hovered, [go](const Ref<GameObject>& r) { return !r || r.get() == go; });
    }
    // Hover state of dead objects just goes.
    std::erase_if(e.hovered, [](const Ref<GameObject>& r) { return !r; });
    // Set between the two passes: exit handlers still see the old target, enter handlers the new
    // one.
    e.pointerEnter = newEnter;
    // The chain is gathered before any enter handler runs, so a handler that moves objects in the
    // hierarchy does not change which ones are entered.
    std::vector<GameObject*> entering;
    for (Transform* t = newEnter ? newEnter->transform() : nullptr; t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (go == common) break;
        entering.push_back(go);
    }
    for (GameObject* go : entering) {
        Execute<PointerEnterHandler>(go, [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
        e.hovered.emplace_back(go);
    }
}

// Both flags can be true in one frame. The press is handled first, so a quick click still gets its
// down, up and click in order.
void BaseInputModule::ProcessPress(PointerEventData& e, bool pressed, bool released) {
    GameObject* current = e.pointerCurrentRaycast.gameObject.get();
    EventSystem* es = eventSystem();
    if (pressed) {
        e.eligibleForClick = true;
        e.delta = {};
        e.dragging = false;
        e.used = false;
        e.useDragThreshold = true;
        e.pressPosition = e.position;
        e.pointerPressRaycast = e.pointerCurrentRaycast;
        // Pressing elsewhere drops the selection; a widget pressed selects itself again.
        if (es && FindHandler<SelectHandler>(current) != es->currentSelectedGameObject())
            es->SetSelectedGameObject(nullptr);
        GameObject* down = FindHandler<PointerDownHandler>(current);
        GameObject* click = FindHandler<PointerClickHandler>(current);
        // The down and click targets may differ. When nothing takes the down, the click target
        // stands in as the pressed object.
        GameObject* press = down ? down : click;
        // Counted before the down handlers run, so they see whether this is a double click.
        const float now = Time::unscaledTime;
        // Each press is compared with the one before it, so presses on one widget at 1.0, 1.2 and
        // 1.4 seconds count 1, 2 and 3. A press on nothing restarts at 1.
        if (press && press == e.lastPress.get() && now - e.clickTime < kMultiClickTime) ++e.clickCount;
        else e.clickCount = 1;
        e.clickTime = now;
        e.lastPress = press;
        Execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
        // Recorded after the down handlers, which therefore still see the values from before this
        // press.
        e.pointerPress = press;
        e.pointerClick = click;
        e.pointerDrag = FindHandler<DragHandler>(current);
    }
    if (released) {
        Execute<PointerUpHandler>(e.pointerPress.get(), [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        GameObject* clickHere = FindHandler<PointerClickHandler>(current);
        // Compares the click handlers found at press and release, not the exact objects hit. A
        // press cancelled by ProcessDragFor has no pointerPress left, so it cannot click.
        if (e.pointerPress && e.eligibleForClick && clickHere && e.pointerClick.get() == clickHere)
            Execute<PointerClickHandler>(clickHere, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
        if (e.pointerDrag && e.dragging)
            Execute<EndDragHandler>(e.pointerDrag.get(), [&](EndDragHandler& h) { h.OnEndDrag(e); });
        // Cleared last, because the up, click and end-drag handlers may read this state.
        e.eligibleForClick = false;
        e.dragging = false;
        e.pointerPress = nullptr;
        e.pointerClick = nullptr;
        e.pointerDrag = nullptr;
    }
}

void BaseInputModule::ProcessDragFor(PointerEventData& e) {
    GameObject* drag = e.pointerDrag.get();
    if (!drag) return;
    EventSystem* es = eventSystem();
    const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    if (!e.dragging) {
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 >=
        // 100 and starts the drag.
        bool far = (e.position - e.pressPosition).sqrMagnitude() >= threshold * threshold;
        if (!far && e.useDragThreshold) return;
        Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
    }
    // A drag can begin in a frame without movement, but OnDrag is sent only when the pointer has
    // moved.
    if (e.delta.sqrMagnitude() <= 0) return;
    // Dragging something other than what was pressed cancels the press and its click.
    if (e.pointerPress.get() != drag) {
        Execute<PointerUpHandler>(e.pointerPress.get(), [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.pointerClick = nullptr;
    }
    Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(e); });
}

void BaseInputModule::DeactivateModule() {
    // Pressed, dragged and hovered objects get their closing calls before the records go; no click
    // is sent.
    for (auto& entry : pointers_) {
        auto& e = entry.second;  // not a structured binding: clang 14 cannot capture one in a lambda
        if (e.pointerPress) Execute<PointerUpHandler>(e.pointerPress.get(), [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        if (e.pointerDrag && e.dragging)
            Execute<EndDragHandler>(e.pointerDrag.get(), [&](EndDragHandler& h) { h.OnEndDrag(e); });
        HandlePointerExitAndEnter(e, nullptr);
    }
    pointers_.clear();
    // With None here the next move acts at once. nextMoveTime_ needs no reset, as it is only
    // checked when the direction repeats.
    lastMove_ = MoveDirection::None;
    consecutiveMoves_ = 0;
}

void BaseInputModule::ProcessNavigation(Vector2 move, bool submit, bool cancel) {
    EventSystem* es = eventSystem();
    if (!es || !es->sendNavigationEvents) return;
    GameObject* shown = es->currentSelectedGameObject();
    // A hidden selection gets no submit or cancel.
    if (shown && !shown->activeInHierarchy()) shown = nullptr;
    if (GameObject* sel = shown) {
        if (submit) Execute<SubmitHandler>(sel, [](SubmitHandler& h) { h.OnSubmit(); });
        // Reads the selection again, since the submit handler may have changed it.
        if (cancel) Execute<CancelHandler>(es->currentSelectedGameObject(), [](CancelHandler& h) { h.OnCancel(); });
    }
    // Letting go ends the repeat, so the next push in the same direction moves without waiting.
    if (move.magnitude() < kMoveDeadZone) {
        lastMove_ = MoveDirection::None;
        consecutiveMoves_ = 0;
        return;
    }
    MoveDirection dir;
    // The larger deflection decides, and a tie goes to the vertical: (0.7, 0.7) moves up.
    if (std::fabs(move.x) > std::fabs(move.y)) dir = move.x > 0 ? MoveDirection::Right : MoveDirection::Left;
    else dir = move.y > 0 ? MoveDirection::Up : MoveDirection::Down;
    const float now = Time::unscaledTime;
    // Only a repeated direction waits; a change of direction acts immediately.
    if (dir == lastMove_ && now < nextMoveTime_) return;
    consecutiveMoves_ = dir == lastMove_ ? consecutiveMoves_ + 1 : 1;
    // A direction held from 10.0 seconds moves at 10.0, then from 10.5, then about every 0.1
    // seconds, at the first frame past each time.
    nextMoveTime_ = now + (consecutiveMoves_ == 1 ? kRepeatDelay : kRepeatInterval);
    lastMove_ = dir;

    GameObject* sel = es->currentSelectedGameObject();
    if (!sel || !sel->activeInHierarchy()) {
        // Nothing shown is selected: the first move picks the page's first widget.
        GameObject* first = es->firstSelectedGameObject.get();
        if (!first || !first->activeInHierarchy()) first = FirstShownSelectable();
        if (first) es->SetSelectedGameObject(first);
        // This move is spent on choosing the widget, and its repeat delay already runs.
        return;
    }
    AxisEventData a;
    a.moveDir = dir;
    a.moveVector = move;
    // Once a handler marks the event used, those after it are passed over.
    Execute<MoveHandler>(sel, [&](MoveHandler& h) {
        if (!a.used) h.OnMove(a);
    });
}

PointerEventData& BaseInputModule::GetMousePointerEventData(int id) {
    UiInput& in = input();
    PointerEventData& left = Pointer(-1);
    if (id == -1) {
        // A locked cursor points at nothing: mouse look must not hover or click the HUD.
        Vector2 pos = in.cursorLocked ? Vector2{-1, -1} : in.mousePosition;
        left.delta = pos - left.position;
        left.position = pos;
        left.button = PointerButton::Left;
        Raycast(left);
        return left;
    }
    PointerEventData& e = Pointer(id);
    // The other buttons copy the left pointer's position and raycast, so id -1 has to be asked for
    // first each frame. This also keeps it to one raycast for all three.
    e.delta = left.delta;
    e.position = left.position;
    e.pointerCurrentRaycast = left.pointerCurrentRaycast;
    e.button = id == -2 ? PointerButton::Right : PointerButton::Middle;
    return e;
}

void BaseInputModule::ProcessMove(PointerEventData& e) {
    HandlePointerExitAndEnter(e, e.pointerCurrentRaycast.gameObject.get());
}

void BaseInputModule::ProcessDrag(PointerEventData& e) { ProcessDragFor(e); }

void BaseInputModule::ProcessMouse() {
    UiInput& in = input();
    if (!in.mousePresent) return;
    PointerEventData& left = GetMousePointerEventData(-1);
    // Hover first, so a click that arrives with a move enters before it presses.
    ProcessMove(left);
    ProcessPress(left, in.mouseDown[0], in.mouseUp[0]);
    // On a release ProcessPress has already cleared pointerDrag, so a drag call after it does
    // nothing.
    if (in.mouseHeld[0]) ProcessDrag(left);
    // Buttons 1 and 2 become ids -2 and -3. They press and drag but do not hover, so enter and
    // exit are not sent again for each button.
    for (int b = 1; b < 3; ++b) {
        PointerEventData& e = GetMousePointerEventData(-1 - b);
        ProcessPress(e, in.mouseDown[b], in.mouseUp[b]);
        if (in.mouseHeld[b]) ProcessDrag(e);
    }
}

void PointerKeyboardInputModule::Process() {
    UiInput& in = input();
    // Runs before the mouse, so a press in the same frame has the last word on the selection.
    ProcessNavigation(in.keyboardMove, in.keyboardSubmit, in.keyboardCancel);
    ProcessMouse();
}

void PointerKeyboardInputModule::Describe(Schema<PointerKeyboardInputModule>&) {}

void GamepadTouchInputModule::Process() {
    UiInput& in = input();
    ProcessNavigation(in.gamepadMove, in.gamepadSubmit, in.gamepadCancel);
    for (const UiTouch& t : in.touches) {
        const bool began = t.phase == UiTouch::Phase::Began;
        const bool ended = t.phase == UiTouch::Phase::Ended || t.phase == UiTouch::Phase::Canceled;
        PointerEventData& e = Pointer(t.fingerId);
        // A new finger has no earlier position, so its first delta is zero rather than a jump from
        // the record's default.
        e.delta = began ? Vector2{} : t.position - e.position;
        e.position = t.position;
        e.button = PointerButton::Left;
        Raycast(e);
        // A finger hovers only while it touches: enter on the way down, exit on the way up.
        if (began) HandlePointerExitAndEnter(e, e.pointerCurrentRaycast.gameObject.get());
        ProcessPress(e, began, ended);
        if (ended) {
            HandlePointerExitAndEnter(e, nullptr);
            // The reference e dies with this entry, so the loop must move on without touching it.
            pointers_.erase(t.fingerId);
            continue;
        }
        // Hover follows the finger before the drag handlers run.
        HandlePointerExitAndEnter(e, e.pointerCurrentRaycast.gameObject.get());
        ProcessDragFor(e);
    }
    ProcessMouse();
}

void GamepadTouchInputModule::Describe(Schema<GamepadTouchInputModule>&) {}

ENGINE_REGISTER(PointerKeyboardInputModule);
ENGINE_REGISTER(GamepadTouchInputModule);

}  // namespace engine
