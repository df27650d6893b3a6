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

class GuiEventHandler {
public:
    // Makes sure the running engine has the UI module that runs the pass.
    GuiEventHandler();
    virtual ~GuiEventHandler() = default;
    virtual void OnGUI(const GuiEvent& current) = 0;
};

}  // namespace engine
