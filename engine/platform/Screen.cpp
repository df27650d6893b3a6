/*
 * Keeps the display settings in one process-wide ScreenState and passes them to the current
 * DisplayBackend. A HeadlessDisplay is there from the start, so calls work before SetDisplay
 * installs another. The vsync and cursor setters store their value and then push it to the
 * backend, while the frame-rate cap is only stored for others to read. OpenURL checks a link
 * before the backend gets it.
 */
#include "engine/platform/Screen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

extern char** environ;

namespace engine {

namespace {
struct ScreenState {
    std::unique_ptr<DisplayBackend> display = std::make_unique<HeadlessDisplay>();
    int targetFrameRate = -1;
    int vSyncCount = 1;
    CursorLockMode lock = CursorLockMode::None;
    bool cursorVisible = true;
};
ScreenState& state() {
    static ScreenState s;
    return s;
}
}  // namespace

bool DisplayBackend::OpenLink(const std::string& url) {
    // Openers that run the browser in the foreground would hold the game; they are reaped
    // on later calls instead of waited for.
    static std::vector<pid_t> running;
    // waitpid gives 0 for an opener still running, which stays listed; any other result drops it.
    // Unreaped, finished openers would pile up as zombies.
    std::erase_if(running, [](pid_t p) {
        int status = 0;
        return waitpid(p, &status, WNOHANG) != 0;
    });
    // The link is one argument of the opener: nothing in it is read by a shell.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        Log::Warning("the link " + url + " could not be opened: no desktop opener (xdg-open) was found");
        return false;
    }
    running.push_back(pid);
    // True means the opener was started, not that the page was shown.
    return true;
}

std::vector<Resolution> HeadlessDisplay::resolutions() const {
    return {{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
}

void HeadlessDisplay::SetMode(Resolution r, bool fullScreen) {
    current_ = r;
    fullScreen_ = fullScreen;
}

bool HeadlessDisplay::OpenLink(const std::string& url) {
    // The link is recorded and success reported, so callers behave as they would with a desktop.
    opened_.push_back(url);
    Log::Info("no display: not opening " + url);
    return true;
}

DisplayBackend& Screen::display() { return *state().display; }

void Screen::SetDisplay(std::unique_ptr<DisplayBackend> display) {
    // Null brings the headless display back, so display() has an object to return. The old backend
    // is destroyed here: don't hold a reference from display() across this call.
    state().display = display ? std::move(display) : std::make_unique<HeadlessDisplay>();
}

void Screen::SetResolution(int width, int height, bool fullScreen, int refreshRate) {
    if (width <= 0 || height <= 0) {
        Log::Warning("a resolution of " + std::to_string(width) + "x" + std::to_string(height) + " was refused");
        return;
    }
    // A refresh rate of 0 or less keeps the display's current one.
    Resolution r{width, height, refreshRate > 0 ? refreshRate : display().current().refreshRate};
    display().SetMode(r, fullScreen);
}

int Screen::targetFrameRate() { return state().targetFrameRate; }
// 0 and negative values are all stored as -1, meaning no cap.
void Screen::SetTargetFrameRate(int fps) { state().targetFrameRate = fps <= 0 ? -1 : fps; }
int Screen::vSyncCount() { return state().vSyncCount; }
void Screen::SetVSyncCount(int count) {
    // Out-of-range counts are pulled in, 7 to 4 and -1 to 0, and the backend gets the clamped
    // value.
    state().vSyncCount = std::clamp(count, 0, 4);
    display().SetSwapInterval(state().vSyncCount);
}

CursorLockMode Screen::cursorLockState() { return state().lock; }
void Screen::SetCursorLockState(CursorLockMode mode) {
    state().lock = mode;
    // The backend takes lock and visibility together, so each setter sends the other's stored
    // value along.
    display().SetCursor(state().lock, state().cursorVisible);
}
bool Screen::cursorVisible() { return state().cursorVisible; }
void Screen::SetCursorVisible(bool visible) {
    state().cursorVisible = visible;
    display().SetCursor(state().lock, state().cursorVisible);
}

void Screen::Quit() {
    if (Engine* e = Engine::instance()) e->Quit();
}

bool Screen::IsWebLink(const std::string& url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0) hostStart = 8;
    else if (lower.rfind("http://", 0) == 0) hostStart = 7;
    else return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    // Spaces, control characters and DEL are refused anywhere in the link. Read as unsigned, bytes
    // from 0x80 up, as in UTF-8 text, pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Screen::OpenURL(const std::string& url) {
    if (!IsWebLink(url)) {
        Log::Warning("only http and https links are opened; refused \"" + url + "\"");
        return false;
    }
    return display().OpenLink(url);
}

}  // namespace engine
