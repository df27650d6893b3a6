// The two UI input modules that sit on the event system's object; the first enabled one
// processes input each frame, so switching modules is enabling one and disabling the
// other. PointerKeyboardInputModule: the mouse as pointer (ids -1 left, -2 right, -3
// middle) and the arrow, Enter and Escape keys for navigation. GamepadTouchInputModule:
// each touch as its own pointer (its finger id), the mouse as well, and the gamepad's
// stick or d-pad, south and east buttons for navigation. The game derives the first to
// keep the pointer working while the cursor is locked, and hands over to the second on
// touch devices.
#pragma once
#include <map>
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiModule.h"

namespace engine {

class BaseInputModule : public Behaviour {
public:
    virtual void Process() = 0;
    virtual void ActivateModule() {}
    virtual void DeactivateModule();  // releases every pointer: exits, ends drags

    EventSystem* eventSystem() const;
    bool IsPointerOver(int pointerId) const;
    UiInput& input() const;

protected:
    // The shared pointer rules: raycast, enter and exit along the hierarchy, press,
    // release, click when released over what was pressed, drags past the threshold.
    void ProcessPress(PointerEventData& e, bool pressed, bool released);
    void HandlePointerExitAndEnter(PointerEventData& e, GameObject* newEnter);
    void ProcessDragFor(PointerEventData& e);
    void Raycast(PointerEventData& e);
    // Navigation: a move repeats after a delay while held; submit and cancel go to the
    // selected widget.
    void ProcessNavigation(Vector2 move, bool submit, bool cancel);
    PointerEventData& Pointer(int id);
    // The mouse's three buttons as pointers, through the three hooks below.
    void ProcessMouse();
    // The mouse's pointer data for one button id, positioned and raycast for this frame.
    virtual PointerEventData& GetMousePointerEventData(int id);
    virtual void ProcessMove(PointerEventData& e);
    virtual void ProcessDrag(PointerEventData& e);
    std::map<int, PointerEventData> pointers_;

private:
    float nextMoveTime_ = 0;
    int consecutiveMoves_ = 0;
    MoveDirection lastMove_ = MoveDirection::None;
};

class PointerKeyboardInputModule : public BaseInputModule {
public:
    void Process() override;

    static void Describe(Schema<PointerKeyboardInputModule>& s);
};

class GamepadTouchInputModule : public BaseInputModule {
public:
    void Process() override;

    static void Describe(Schema<GamepadTouchInputModule>& s);
};

}  // namespace engine
