// The game window: an SDL window with an OpenGL 3.3 core context (or OpenGL ES 3.0 through
// EGL, as phones draw), resizable, switchable to full screen, with vertical sync and mouse capture. While open it is the screen that
// Screen's calls (resolution, full screen, vsync, cursor lock) act on. It hands its events
// and its size changes on to whoever pumps it and knows nothing of input or drawing: the
// host (engine/host/WindowHost.h) wires those to it.
#pragma once
#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace engine {

// Each event as it arrives, with the window's size in the units of the event's coordinates
// and the pixels per such unit (above 1 on high-density screens).
using WindowEventHandler = std::function<void(const SDL_Event& e, int windowWidth, int windowHeight, float pixelScale)>;

struct WindowSettings {
    std::string title = "Brimstone";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // for tests and screenshots: draw without showing a window
    // OpenGL ES 3.0 instead of desktop GL 3.3 core: what phones have, so it is their default.
#if defined(__ANDROID__)
    bool gles = true;
#else
    bool gles = false;
#endif
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its GL context; false with the reason logged (no display, no
    // OpenGL 3.3 or ES 3.0). Opening makes it the screen.
    bool Open(const WindowSettings& settings = {});
    void Close();
    bool isOpen() const;
    // The context is OpenGL ES (asked for with `gles`).
    bool gles() const;

    // The drawable size in pixels.
    int width() const;
    int height() const;

    // Window size in screen units (not full screen).
    void SetSize(int width, int height);
    bool fullScreen() const;
    void SetFullScreen(bool on);
    void ToggleFullScreen() { SetFullScreen(!fullScreen()); }
    bool vsync() const;
    void SetVSync(bool on);
    // Captured: the cursor is hidden and held, and the mouse reports relative movement.
    bool mouseCaptured() const;
    void SetMouseCaptured(bool on);
    bool hasFocus() const;

    // Handles every waiting event and hands each to onEvent. False once the player has asked
    // to close the window.
    bool PumpEvents(const WindowEventHandler& onEvent = {});
    // Called with the drawable size in pixels whenever it may have changed: resizing, full
    // screen, a new size asked for.
    void SetResizeHandler(std::function<void(int width, int height)> onResize);
    // Called when the game goes out of the player's sight (the window hidden, minimised or
    // without focus, or on a phone the app sent to the background) and when it is back;
    // once per change, while the events are pumped.
    void SetLifecycleHandler(std::function<void(bool background)> onChange);
    bool inBackground() const;
    bool closeRequested() const;
    void SwapBuffers();

    // The open window, or null.
    static Window* current();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
