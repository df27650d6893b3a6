// The desktop host: opens the game window and wires it to the rest of the engine, which the
// window itself knows nothing of. Its events feed the input devices, its size is the
// renderer's screen, the GL backend draws into it; and it keeps the desktop conventions of
// a game window: F11 or Alt+Return for full screen, the mouse held for looking, let go on
// Escape or when focus leaves, taken back by a click. When the game goes out of sight
// (hidden, minimised, unfocused, sent to the background) it tells the app's life-cycle
// listeners (the pause menu), writes the settings out and silences the sound; back in
// sight the sound returns and the game stays as the listeners left it. app/main.cpp runs
// its windowed loop through one of these.
#pragma once
#include "engine/platform/Window.h"

namespace engine {

class WindowHost {
public:
    WindowHost() = default;
    ~WindowHost() { Close(); }
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window on the current engine and draws into it; false, with the reason
    // logged and nothing left open, when there is no window or no OpenGL 3.3 to draw with.
    bool Open(const WindowSettings& settings = {});
    // The GL objects go before the context they were made in, then the window.
    void Close();
    bool isOpen() const { return window_.isOpen(); }

    // Whether the desktop's keys, mouse, pads and touches (and letting go of them when focus
    // goes) reach the input devices. A scripted run turns this off so that its script alone
    // plays: another window taking the focus must not release a button the script holds.
    void SetDeviceInput(bool on) { deviceInput_ = on; }
    bool deviceInput() const { return deviceInput_; }
    // Whether the host holds the mouse for looking (and takes it back on a click). Runs of
    // a given length leave the cursor alone.
    void SetHoldMouse(bool on);
    bool holdsMouse() const { return holdMouse_; }

    // Before the frame: the window's events. False once the player closed the window.
    bool PumpEvents();
    // What going out of sight and coming back does; the window's events call it. Scripted
    // runs and runs of a given length turn it off: another window taking the focus must not
    // pause a check or a demo halfway.
    void OnLifecycle(bool background);
    void SetFollowsLifecycle(bool on) { followsLifecycle_ = on; }
    // After the frame, with this frame's input: full screen and mouse capture.
    void AfterFrame();
    // Shows the frame drawn.
    void Present() { window_.SwapBuffers(); }

    Window& window() { return window_; }

private:
    Window window_;
    bool deviceInput_ = true;
    bool followsLifecycle_ = true;
    bool holdMouse_ = false;
    bool inputStarted_ = false;
};

}  // namespace engine
