/*
 * Owns an SDL window with its OpenGL context and carries out both direct calls and those that
 * arrive through Screen. Open creates window and context, then installs a WindowDisplay that
 * refers back to this window; Close removes it before destroying anything, so Screen is not left
 * holding a dead reference. PumpEvents drains SDL's queue, updating size, capture and life-cycle
 * state before the caller's handler sees each event. Size reports go through ReportSize, which
 * reads the drawable size afresh.
 */
#include "engine/platform/Window.h"

#include <EGL/egl.h>
#include <SDL.h>
#include <algorithm>
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace engine {

namespace {
// Does not own the window. A failed Open leaves it untouched, and a later successful Open of
// another window takes it over.
Window* g_current = nullptr;
}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool vsync = true;
    // What was asked for, not what SDL is doing now: it stays true while focus is lost, so
    // PumpEvents knows to capture again.
    bool captured = false;
    bool closeRequested = false;
    WindowSettings settings;
    std::function<void(int, int)> onResize;
    std::function<void(bool)> onLifecycle;
    // Each reason the game may be out of sight; it is back only when none holds.
    bool hiddenByEvent = false, minimised = false, unfocused = false, systemBackground = false;
    // The state last reported, which tells a real change from a repeat.
    bool background = false;

    // Reads one event's part in the life-cycle and reports a change of the whole.
    void TrackLifecycle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: systemBackground = true; break;
            case SDL_APP_WILLENTERFOREGROUND:
            case SDL_APP_DIDENTERFOREGROUND: systemBackground = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_HIDDEN: hiddenByEvent = true; break;
                    case SDL_WINDOWEVENT_SHOWN: hiddenByEvent = false; break;
                    case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: minimised = false; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: unfocused = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused = false; break;
                    default: return;
                }
                break;
            default: return;
        }
        // Minimising may send MINIMIZED and then FOCUS_LOST: the first turns this true and is
        // reported, the second changes nothing. On the way back RESTORED alone still leaves
        // unfocused set, so the return is reported at FOCUS_GAINED.
        const bool now = hiddenByEvent || minimised || unfocused || systemBackground;
        if (now == background) return;
        // Stored before the call, so inBackground() already agrees when the handler asks.
        background = now;
        if (onLifecycle) onLifecycle(now);
    }

    void ReportSize() {
        if (!window || !onResize) return;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        onResize(w, h);
    }
};

// Screen's calls, carried out on the window.
class WindowDisplay : public DisplayBackend {
public:
    explicit WindowDisplay(Window& w) : window_(w) {}
    bool headless() const override { return false; }
    std::vector<Resolution> resolutions() const override {
        std::vector<Resolution> out;
        int display = 0;
        // A failed count is negative, so the loop is skipped and the fallback below supplies the
        // list.
        for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
            Resolution r{m.w, m.h, m.refresh_rate};
            // SDL lists modes by pixel format too, which Resolution does not hold, so the same
            // size and rate can come up twice.
            if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
        }
        // Smallest first, as a resolution list reads.
        std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
            return a.width != b.width ? a.width < b.width : (a.height != b.height ? a.height < b.height : a.refreshRate < b.refreshRate);
        });
        if (out.empty()) out.push_back(current());
        return out;
    }
    Resolution current() const override {
        // Zeroed first, so a failed query gives a refresh rate of 0 rather than garbage.
        SDL_DisplayMode m{};
        SDL_GetCurrentDisplayMode(0, &m);
        return {window_.width(), window_.height(), m.refresh_rate};
    }
    bool fullScreen() const override { return window_.fullScreen(); }
    void SetMode(Resolution r, bool fullScreen) override {
        if (Window::current() != &window_) return;
        // Full screen is left before resizing, because a full-screen window takes its size from
        // the display. Going to full screen uses the desktop's mode, so the width, height and rate
        // in r are not applied.
        if (!fullScreen && r.width > 0 && r.height > 0) {
            window_.SetFullScreen(false);
            window_.SetSize(r.width, r.height);
        } else {
            window_.SetFullScreen(fullScreen);
        }
    }
    // Counts above 1 act like 1: the window knows just on and off.
    void SetSwapInterval(int vSyncCount) override { window_.SetVSync(vSyncCount > 0); }
    void SetCursor(CursorLockMode lock, bool visible) override {
        window_.SetMouseCaptured(lock == CursorLockMode::Locked);
        // Relative mode hides the cursor by itself, so visible matters just when the mouse is not
        // locked.
        if (lock != CursorLockMode::Locked) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

private:
    Window& window_;
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() { Close(); }

Window* Window::current() { return g_current; }

bool Window::Open(const WindowSettings& s) {
    // Opening again keeps the existing window, and the new settings are ignored.
    if (impl_->window) return true;
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("cannot open the window: ") + SDL_GetError());
            return false;
        }
    }
    // ES goes through EGL, as on a phone, rather than the desktop's GLX with an ES profile:
    // read when the GL library loads, which the first GL window does (and the last one
    // closed unloads), so each window may pick its own.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, s.gles ? "1" : "0");
    // These attributes must be set before the window is created, since SDL picks its pixel format
    // from them then. They are global to SDL and outlast a window, so each Open sets them all.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, s.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, s.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (s.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, s.width), std::max(1, s.height), flags);
    if (!impl_->window) {
        Log::Error(std::string("cannot open the window: ") + SDL_GetError());
        Close();
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        Log::Error(std::string("cannot draw: ") + (s.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is not available (" +
                   SDL_GetError() + ")");
        // Destroys the window that was created without a context. The error text is read first, as
        // the SDL calls in Close could replace it.
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    if (s.gles) {
        const char* vendor = eglQueryString(eglGetCurrentDisplay(), EGL_VENDOR);
        Log::Info(std::string("OpenGL ES through EGL (") + (vendor ? vendor : "unknown vendor") + ")");
    }
    impl_->settings = s;
    SetVSync(s.vsync);
    g_current = this;
    Screen::SetDisplay(std::make_unique<WindowDisplay>(*this));
    // What the game asked of the screen before there was a window.
    Screen::display().SetCursor(Screen::cursorLockState(), Screen::cursorVisible());
    // Sync stays on just when both the settings and Screen want it: vsync true with a count of 0
    // ends up off, as does vsync false with a count of 1.
    if (!s.vsync || Screen::vSyncCount() == 0) SetVSync(false);
    // A resize handler set before opening gets its first size here.
    impl_->ReportSize();
    return true;
}

void Window::Close() {
    // Closing a window that another has replaced must not take away the other's display.
    if (g_current == this) {
        g_current = nullptr;
        Screen::SetDisplay(nullptr);
    }
    if (impl_->captured) SDL_SetRelativeMouseMode(SDL_FALSE);
    impl_->captured = false;
    // The context goes before the window it was made for.
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->context = nullptr;
    impl_->window = nullptr;
    // Cleared without calling the life-cycle handler; both handlers stay set for a reopened
    // window.
    impl_->hiddenByEvent = impl_->minimised = impl_->unfocused = impl_->systemBackground = impl_->background = false;
    // Video stays initialised for the life of the program: reopening is then cheap, and the
    // display driver is not unloaded and reloaded with every window.
}

bool Window::isOpen() const { return impl_->window != nullptr; }

bool Window::gles() const { return impl_->window && impl_->settings.gles; }

int Window::width() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void Window::SetSize(int width, int height) {
    if (!impl_->window || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(impl_->window, width, height);
    impl_->ReportSize();
}

bool Window::fullScreen() const {
    // The desktop full-screen flag contains the plain full-screen bit, so this test covers both
    // kinds.
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullScreen(bool on) {
    if (!impl_->window || on == fullScreen()) return;
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("full screen could not be switched: ") + SDL_GetError());
    impl_->ReportSize();
}

bool Window::vsync() const { return impl_->vsync; }

// Without a context the wish is just remembered, and Open then replaces it with the value from its
// settings.
void Window::SetVSync(bool on) {
    impl_->vsync = on;
    if (!impl_->context) return;
    // Adaptive sync first where the driver has it: a late frame tears instead of halving the rate.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
        Log::Info(std::string("vertical sync is unavailable here: ") + SDL_GetError());
}

bool Window::mouseCaptured() const { return impl_->captured; }

void Window::SetMouseCaptured(bool on) {
    if (!impl_->window) return;
    // A failed capture leaves the old state in place; a release clears the flag even if SDL
    // reports failure.
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on) {
        Log::Warning(std::string("the mouse could not be captured: ") + SDL_GetError());
        return;
    }
    impl_->captured = on;
}

bool Window::hasFocus() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::SetLifecycleHandler(std::function<void(bool)> onChange) { impl_->onLifecycle = std::move(onChange); }

bool Window::inBackground() const { return impl_->background; }

void Window::SetResizeHandler(std::function<void(int, int)> onResize) {
    impl_->onResize = std::move(onResize);
    // Reports at once when the window is open, so the handler need not wait for a resize.
    impl_->ReportSize();
}

bool Window::PumpEvents(const WindowEventHandler& onEvent) {
    if (!impl_->window) return false;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    // Pixels per window unit: 2560 pixels across 1280 units gives 2. A zero width falls back to 1
    // instead of dividing by zero.
    float scale = ww > 0 ? static_cast<float>(width()) / static_cast<float>(ww) : 1.0f;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) impl_->closeRequested = true;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) impl_->closeRequested = true;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                impl_->ReportSize();
                // Refreshed in mid-queue, so this event and those after it are handed on with the
                // new size and scale.
                SDL_GetWindowSize(impl_->window, &ww, &wh);
                scale = ww > 0 ? static_cast<float>(width()) / static_cast<float>(ww) : 1.0f;
            }
            // A captured mouse is let go while the game is in the background.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && impl_->captured) SDL_SetRelativeMouseMode(SDL_FALSE);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && impl_->captured) SDL_SetRelativeMouseMode(SDL_TRUE);
        }
        impl_->TrackLifecycle(e);
        if (onEvent) onEvent(e, ww, wh, scale);
    }
    // A close request does not cut the loop short: the remaining events are still handed on, and
    // later calls keep returning false.
    return !impl_->closeRequested;
}

bool Window::closeRequested() const { return impl_->closeRequested; }

void Window::SwapBuffers() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

}  // namespace engine
