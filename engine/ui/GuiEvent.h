// The GUI event pass: once a frame, after the frame's other work, every enabled component
// deriving GuiEventHandler sees each raw key and mouse-button event of the frame in order,
// then one repaint event. The controls page captures key bindings here.
#pragma once
#include "engine/core/Math.h"

namespace engine {

enum class GuiEventType { MouseDown = 0, MouseUp = 1, MouseDrag = 3, KeyDown = 4, KeyUp = 5, ScrollWheel = 6, Repaint = 7 };

struct GuiEvent {
    GuiEventType type = GuiEventType::Repaint;
    int keyCode = 0;     // key events: the engine's key code; 0 otherwise
    int button = 0;      // mouse events: 0 left, 1 right, 2 middle, 3 and up the extra buttons
    bool shift = false;  // either Shift key held
    bool control = false;
    bool alt = false;
    Vector2 mousePosition;
    Vector2 delta;       // scroll amount for ScrollWheel

    bool isKey() const { return type == GuiEventType::KeyDown || type == GuiEventType::KeyUp; }
    bool isMouse() const {
        return type == GuiEventType::MouseDown || type == GuiEventType::MouseUp || type == GuiEventType::MouseDrag ||
               type == GuiEventType::ScrollWheel;
    }
};

class UiModule;

// Mixed into a Behaviour. Each one announces itself to the running engine's UI module
// (made if missing) as it is made and withdraws as it is freed, so the pass looks at the
// handlers only, never at every object.
class GuiEventHandler {
public:
    GuiEventHandler();
    virtual ~GuiEventHandler();
    GuiEventHandler(const GuiEventHandler&) = delete;
    GuiEventHandler& operator=(const GuiEventHandler&) = delete;
    virtual void OnGUI(const GuiEvent& current) = 0;

private:
    // Outlives this handler: an engine frees every component before its modules.
    UiModule* module_ = nullptr;
};

}  // namespace engine
