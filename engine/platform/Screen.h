// Screen control: resolutions, refresh rate, full screen, frame-rate cap, vertical sync,
// cursor lock, quitting and opening a web link. The options pages and the camera call it;
// a display backend (the window, or the headless one) carries the requests out.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz
    bool operator==(const Resolution&) const = default;
};

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

// What a display can do. The window module supplies the real one; HeadlessDisplay keeps
// the requested state so that game logic behaves the same without a screen.
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    virtual bool headless() const = 0;
    virtual std::vector<Resolution> resolutions() const = 0;
    virtual Resolution current() const = 0;
    virtual bool fullScreen() const = 0;
    virtual void SetMode(Resolution r, bool fullScreen) = 0;
    virtual void SetSwapInterval(int vSyncCount) = 0;
    virtual void SetCursor(CursorLockMode lock, bool visible) = 0;
    // Hands an already checked http(s) link to the system's browser. The default starts
    // the desktop's opener directly, without a shell.
    virtual bool OpenLink(const std::string& url);
};

class HeadlessDisplay : public DisplayBackend {
public:
    bool headless() const override { return true; }
    std::vector<Resolution> resolutions() const override;
    Resolution current() const override { return current_; }
    bool fullScreen() const override { return fullScreen_; }
    void SetMode(Resolution r, bool fullScreen) override;
    void SetSwapInterval(int) override {}
    void SetCursor(CursorLockMode, bool) override {}
    // Logs the link instead of opening it: there is no one to look at it.
    bool OpenLink(const std::string& url) override;
    const std::vector<std::string>& openedLinks() const { return opened_; }

private:
    Resolution current_{1920, 1080, 60};
    bool fullScreen_ = true;
    std::vector<std::string> opened_;
};

struct Screen {
    static DisplayBackend& display();
    // Replaces the display (the window module at start-up); null restores a headless one.
    static void SetDisplay(std::unique_ptr<DisplayBackend> display);

    static std::vector<Resolution> resolutions() { return display().resolutions(); }
    static Resolution currentResolution() { return display().current(); }
    static int width() { return display().current().width; }
    static int height() { return display().current().height; }
    static bool fullScreen() { return display().fullScreen(); }
    static void SetFullScreen(bool on) { display().SetMode(display().current(), on); }
    // refreshRate 0 keeps the current rate.
    static void SetResolution(int width, int height, bool fullScreen, int refreshRate = 0);

    // Frames per second the loop is held to; -1 for no cap. Ignored while vSyncCount > 0.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static int vSyncCount();
    static void SetVSyncCount(int count);

    static CursorLockMode cursorLockState();
    static void SetCursorLockState(CursorLockMode mode);
    static bool cursorVisible();
    static void SetCursorVisible(bool visible);

    // Asks the running engine to quit at the end of the frame loop's current frame.
    static void Quit();
    // Opens an http or https link in the browser; anything else is refused and logged.
    static bool OpenURL(const std::string& url);
    // True for an absolute http(s) link with a host and no spaces or control characters.
    static bool IsWebLink(const std::string& url);
};

}  // namespace engine
