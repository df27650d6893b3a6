// The UI module: after each frame's LateUpdate it sizes the canvases to the screen, lets
// the event system's input module turn this frame's input into pointer and navigation
// events, runs the GUI event pass for components that read raw key and mouse events, and
// builds the frame's draw list for the backend. Input arrives in UiInput, filled each
// frame by the input devices' feed (or by a test script).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Engine.h"
#include "engine/ui/GuiEvent.h"

namespace engine {

class Canvas;
class Dropdown;
class Graphic;
class Overlay;
class Font;
class Texture2D;

struct UiTouch {
    enum class Phase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
    int fingerId = 0;
    Vector2 position;  // screen pixels, lower-left origin
    Phase phase = Phase::Began;
};

// One frame of input as the UI sees it.
struct UiInput {
    // Mouse.
    bool mousePresent = true;
    Vector2 mousePosition;
    Vector2 mouseScroll;
    bool mouseHeld[3] = {false, false, false};
    bool mouseDown[3] = {false, false, false};  // went down this frame
    bool mouseUp[3] = {false, false, false};    // went up this frame
    // Locked to the centre for mouse look (mousePosition is then the screen's centre): the
    // pointer-and-keyboard module then leaves the pointer alone (a module that wants it
    // anyway clears this around its work).
    bool cursorLocked = false;
    // Touches this frame.
    std::vector<UiTouch> touches;
    // Navigation: keyboard arrows (pointer-and-keyboard module) and gamepad stick or d-pad
    // (gamepad-and-touch module), each -1..1.
    Vector2 keyboardMove;
    bool keyboardSubmit = false;  // went down this frame
    bool keyboardCancel = false;
    Vector2 gamepadMove;
    bool gamepadSubmit = false;
    bool gamepadCancel = false;
    // Raw key and mouse-button events of the frame, in order, for the GUI event pass.
    std::vector<GuiEvent> guiEvents;
    bool leftShift = false, rightShift = false;

    // Clears the edges (went down, went up, events) after the frame used them.
    void EndFrame();
};

class UiModule : public Module {
public:
    ModuleOrder order() const override { return ModuleOrder::Ui; }
    void BeginFrame() override;
    void LateFrame() override;

    Vector2 screenSize{1280, 720};  // pixels; the window's backend keeps it current
    UiInput input;
    // Fills input at the start of every frame; unset, the input system's devices do.
    std::function<void(UiInput&)> feed;

    // Canvases announce themselves while enabled.
    void Add(Canvas& c);
    void Remove(Canvas& c);
    // Root canvases that are active, back to front.
    std::vector<Canvas*> SortedCanvases() const;
    // The enabled graphics of a canvas in the order they are drawn (hierarchy order).
    static std::vector<Graphic*> DrawOrder(const Canvas& canvas);

    // The open dropdown list, which sits above every canvas while it is open.
    Dropdown* openDropdown() const;
    void SetOpenDropdown(Dropdown* d);

    // The GUI event being handled; null outside the pass.
    const GuiEvent* currentGuiEvent() const { return current_; }
    // Every handler from its construction to its destruction (GuiEventHandler calls these).
    void AddGuiHandler(GuiEventHandler& h) { guiHandlers_.push_back(&h); }
    void RemoveGuiHandler(GuiEventHandler& h) { std::erase(guiHandlers_, &h); }

    // Queues the frame's canvases as overlay triangles (done each frame a renderer draws).
    void DrawInto(Overlay& overlay);
    std::shared_ptr<Texture2D> AtlasFor(const std::shared_ptr<Font>& font);

private:
    void RunGuiPass();
    void FeedFromDevices();
    const GuiEvent* current_ = nullptr;
    // Held bare because each handler takes itself out in its destructor; whether it is
    // attached, alive and on a live object is asked afresh every pass.
    std::vector<GuiEventHandler*> guiHandlers_;
    struct AtlasTexture {
        std::weak_ptr<Font> font;
        std::shared_ptr<Texture2D> texture;
        uint32_t version = ~0u;
    };
    std::map<const Font*, AtlasTexture> atlases_;
    Ref<Behaviour> openDropdown_;
    std::vector<Ref<Behaviour>> canvases_;
};

}  // namespace engine
