// The event system: one per scene, on an object with the UI input modules. Each frame
// the active module turns mouse, touch, keyboard and gamepad input into pointer events
// (down, up, click, enter, exit, drag) routed to the element under the pointer, front
// canvas first, and into navigation (move, submit, cancel) for the selected widget.
// Components receive events by deriving the handler interfaces below; an event goes to
// the nearest object at or above the hit element that handles it.
#pragma once
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"

namespace engine {

class Graphic;
class Canvas;
class BaseInputModule;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vector2 screenPosition;
    int sortingOrder = 0;
    int depth = 0;  // draw order inside its canvas; higher is in front
    bool valid() const { return gameObject.get() != nullptr; }
};

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct PointerEventData {
    int pointerId = -1;  // mouse buttons -1, -2, -3; touches their finger id
    PointerButton button = PointerButton::Left;
    Vector2 position;      // screen pixels, lower-left origin
    Vector2 delta;
    Vector2 pressPosition;
    Ref<GameObject> pointerEnter;   // what the pointer is over
    Ref<GameObject> pointerPress;   // what took the press (its down or click handler)
    Ref<GameObject> pointerClick;   // what a release over it would click
    Ref<GameObject> pointerDrag;
    Ref<GameObject> lastPress;      // what the previous press went to, for double clicks
    std::vector<Ref<GameObject>> hovered;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // a press handler may clear it to drag from the first pixel
    int clickCount = 0;
    float clickTime = 0;
    bool used = false;
    void Use() { used = true; }
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
    bool used = false;
};

// Handler interfaces: a component derives the ones it answers.
struct PointerEnterHandler { virtual ~PointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct PointerExitHandler { virtual ~PointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct BeginDragHandler { virtual ~BeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
struct DragHandler { virtual ~DragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct EndDragHandler { virtual ~EndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
struct SelectHandler { virtual ~SelectHandler() = default; virtual void OnSelect() = 0; };
struct DeselectHandler { virtual ~DeselectHandler() = default; virtual void OnDeselect() = 0; };
struct MoveHandler { virtual ~MoveHandler() = default; virtual void OnMove(AxisEventData& e) = 0; };
struct SubmitHandler { virtual ~SubmitHandler() = default; virtual void OnSubmit() = 0; };
struct CancelHandler { virtual ~CancelHandler() = default; virtual void OnCancel() = 0; };

// Calls fn on every enabled handler H on the object; true if there was one.
template <class H, class F>
bool Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    bool any = false;
    for (H* h : go->GetComponents<H>()) {
        auto* b = dynamic_cast<Behaviour*>(h);
        if (b && !b->isActiveAndEnabled()) continue;
        fn(*h);
        any = true;
    }
    return any;
}
// The nearest object at or above go with an enabled handler H.
template <class H>
GameObject* FindHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        GameObject* o = t->gameObject();
        for (H* h : o->GetComponents<H>()) {
            auto* b = dynamic_cast<Behaviour*>(h);
            if (!b || b->isActiveAndEnabled()) return o;
        }
    }
    return nullptr;
}
template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = FindHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}

class EventSystem : public Behaviour {
public:
    Ref<GameObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The enabled event system of the scene (the most recently enabled one).
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return selecting_; }
    BaseInputModule* currentInputModule() const { return module_.get(); }

    // Everything under a screen point, front first: canvases by sorting order, then
    // elements by draw order.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Run by the UI module once a frame: picks the module and lets it process input.
    void Tick();

    static void Describe(Schema<EventSystem>& s);

private:
    Ref<GameObject> selected_;
    Ref<BaseInputModule> module_;
    bool selecting_ = false;
};

}  // namespace engine
