// The game window: an SDL window with an OpenGL 3.3 core context, resizable, switchable to
// full screen, with vertical sync and mouse capture. While open it is the screen that
// Screen's calls (resolution, full screen, vsync, cursor lock) act on, it feeds SDL's
// keyboard, mouse, touch and game-controller events to the input system, and it keeps the
// renderer's screen size in step with its own.
#pragma once
#include <memory>
#include <string>

namespace engine {

struct WindowSettings {
    std::string title = "Brimstone";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;  // for tests and screenshots: draw without showing a window
};

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and its GL context; false with the reason logged (no display, no
    // OpenGL 3.3). Opening makes it the screen and hooks its events to the input system.
    bool Open(const WindowSettings& settings = {});
    void Close();
    bool isOpen() const;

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

    // Handles every waiting event. False once the player has asked to close the window.
    bool PumpEvents();
    // Whether the window's keys, mouse, pads and touches (and letting go of them when focus
    // goes) reach the input devices. A scripted run turns this off so that its script alone
    // plays: another window taking the focus must not release a button the script holds.
    void SetDeviceInput(bool on);
    bool deviceInput() const;
    bool closeRequested() const;
    void SwapBuffers();

    // The open window, or null.
    static Window* current();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
