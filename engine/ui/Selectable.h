// The base of every widget a player can point at or move to with a gamepad: buttons,
// toggles, sliders and dropdowns. It keeps the interactable flag and the hover, press and
// selection state, tints its target graphic to show them, and finds its neighbour in a
// direction for gamepad and keyboard navigation.
#pragma once
#include <functional>
#include <vector>
#include "engine/scene/Callbacks.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class NavigationMode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
// None leaves the target graphic untinted (HUD bars built from sliders).
enum class SelectableTransition { None = 0, ColorTint = 1 };

class Selectable : public Behaviour,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler {
public:
    bool interactable = true;
    NavigationMode navigation = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // Explicit
    Ref<Graphic> targetGraphic;
    SelectableTransition transition = SelectableTransition::ColorTint;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    void Select();
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    bool isSelected() const;

    // The best widget in a direction: explicit links, else the nearest interactable one
    // whose centre lies that way.
    Selectable* FindSelectable(Vector2 direction) const;
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    static std::vector<Selectable*> allSelectables();

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(AxisEventData& e) override;

    // Sets the target graphic's tint from the current state (the UI module calls it each
    // frame, so changes to interactable show at once).
    void ApplyTransition();

    static void Describe(Schema<Selectable>& s);

protected:
    bool hovered_ = false;
    bool pressed_ = false;
};

// Fires a callback list bound in level data with the widget's new value: calls that carry
// no argument of their own receive the value.
void InvokeWithValue(const CallbackList& list, const OpArg& value);

}  // namespace engine
