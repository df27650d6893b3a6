// The game executable: parses the command line, loads the start scene and runs the frame
// loop, in a window where a display exists or headless where none does (or when asked).
#include <charconv>
#include <chrono>
#include <csignal>
#include <memory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/host/Modules.h"
#include "engine/host/WindowHost.h"
#include "engine/data/AssetPackage.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Files.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemLogs.h"
#include "engine/render/RenderSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Engine.h"
#include "progress/GameProgressSaver.h"
#include "world/Names.h"
#include "player/input/TouchControls.h"

namespace {

// The log file, in the user data folder: the whole log of the last run, for a bug report.
constexpr const char* kLogFileName = "game.log";
// A player's first start opens on the content warning, which goes on to the tutorial.
constexpr const char* kFirstRunScene = "Intro";
// Headless runs step a fixed frame time so that every run of the same input is the same.
constexpr int kHeadlessFps = 60;
constexpr float kHeadlessFrameSeconds = 1.0f / kHeadlessFps;
// Seed of headless runs and of runs of a given length (screenshots, checks) that name none,
// for the same reason.
constexpr uint64_t kHeadlessSeed = 1;

// Phones are played by touch; desktops with the keyboard and mouse unless asked.
#if defined(__ANDROID__)
constexpr bool kTouchScreenDevice = true;
#else
constexpr bool kTouchScreenDevice = false;
#endif

const char* const kUsage =
    "usage: game [options]\n"
    "  --headless       run without a window (also the case when no display exists)\n"
    "  --scene NAME     start in the scene NAME (default: the first run's warning and intro, then the main menu)\n"
    "  --frames N       run N frames, then quit (headless runs otherwise go on until Ctrl-C)\n"
    "  --data DIR       read the game's data from DIR\n"
    "  --user-dir DIR   keep settings and saves in DIR\n"
    "  --seed N         seed the random source with N\n"
    "  --input FILE     play scripted input from FILE\n"
    "  --screenshot FILE  with --frames N: write the picture of frame N to FILE (PNG), then quit\n"
    "  --touch          play with the on-screen touch controls, as on a phone\n"
    "  --gles           draw with OpenGL ES 3 (as on phones) instead of desktop OpenGL 3.3\n"
    "  --verbose        show every line of the log on the terminal, not only warnings and errors\n"
    "  --pack-level DIR OUT  check the level folder DIR and pack it into the package OUT (.brimlevel)\n"
    "  --help           show this text\n";

struct Options {
    bool headless = false;
    std::string scene;  // empty: the player's own start
    long long frames = -1;  // -1: until asked to stop
    std::string dataDir;
    std::string userDir;
    std::string inputFile;
    std::string screenshot;
    bool verbose = false;
    bool gles = engine::WindowSettings{}.gles;
    bool touch = kTouchScreenDevice;
    bool seedGiven = false;
    uint64_t seed = 0;
    std::string packDir, packOut;  // --pack-level: pack and quit
};

volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int) { stopRequested = 1; }

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// 0: run; 1: stop with success (--help); 2: stop with a usage error.
int ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // An empty value ("$VAR" unset) is refused rather than read as the option left out.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "error: %s needs a value\n%s", argv[i], kUsage);
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 1;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--scene") {
            if (!value(o.scene)) return 2;
        } else if (arg == "--frames") {
            if (!value(v)) return 2;
            if (!ParseNumber(v, o.frames) || o.frames < 0) {
                std::fprintf(stderr, "error: --frames takes a whole number of frames, not \"%s\"\n", v.c_str());
                return 2;
            }
        } else if (arg == "--data") {
            if (!value(o.dataDir)) return 2;
        } else if (arg == "--user-dir") {
            if (!value(o.userDir)) return 2;
        } else if (arg == "--seed") {
            if (!value(v)) return 2;
            if (!ParseNumber(v, o.seed)) {
                std::fprintf(stderr, "error: --seed takes a whole number, not \"%s\"\n", v.c_str());
                return 2;
            }
            o.seedGiven = true;
        } else if (arg == "--input") {
            if (!value(o.inputFile)) return 2;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return 2;
        } else if (arg == "--pack-level") {
            if (i + 2 >= argc) {
                std::fprintf(stderr, "error: --pack-level needs a folder and an output file\n%s", kUsage);
                return 2;
            }
            o.packDir = argv[++i];
            o.packOut = argv[++i];
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--touch") {
            o.touch = true;
        } else if (arg == "--gles") {
            o.gles = true;
        } else {
            std::fprintf(stderr, "error: unknown option \"%s\"\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (!o.screenshot.empty() && o.frames < 1) {
        std::fprintf(stderr, "error: --screenshot needs --frames N (N at least 1) to say which frame to take\n%s", kUsage);
        return 2;
    }
    if (!o.screenshot.empty() && o.headless) {
        std::fprintf(stderr, "error: --screenshot needs a window; it cannot be used with --headless\n");
        return 2;
    }
    return 0;
}

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

bool ShouldStop(engine::Engine& e, long long frame, const Options& o) {
    return stopRequested || e.quitRequested || (o.frames >= 0 && frame >= o.frames);
}

// The headless loop: fixed frame time; held to real time (or the frame cap) when it runs
// until stopped, as fast as it can when a frame count is given.
long long RunHeadless(engine::Engine& e, const Options& o) {
    const bool paced = o.frames < 0;
    engine::FramePacer pacer;
    long long frame = 0;
    while (!ShouldStop(e, frame, o)) {
        e.Frame(kHeadlessFrameSeconds);
        ++frame;
        // Read every frame: the options may change the cap while the game runs.
        if (paced) std::this_thread::sleep_until(pacer.Next(engine::FramePacer::Clock::now(),
                                                            engine::FramePacer::PeriodSeconds(false, kHeadlessFps)));
    }
    return frame;
}

// The windowed loop: pump the window's events, run a frame, draw it, show it. Frame time is
// the real time between frames, except that runs of a given length (screenshots, checks)
// step the fixed headless frame so that they draw the same picture every time.
long long RunWindowed(engine::Engine& e, const Options& o, bool& failed) {
    using Clock = std::chrono::steady_clock;
    engine::WindowHost host;
    engine::WindowSettings window;
    window.gles = o.gles;
    if (!host.Open(window)) {
        if (!o.screenshot.empty()) {
            engine::Log::Error("cannot take the screenshot: there is no window to draw in");
            failed = true;
            return 0;
        }
        engine::Log::Warning("no window could be opened; running headless");
        return RunHeadless(e, o);
    }
    // Sound through the sound card; without one the silent device keeps playback going.
    e.GetModule<engine::AudioModule>().UseSdlDevice();
    const bool fixedStep = o.frames >= 0;
    // A script plays alone: the desktop's keys and mouse, and focus moving to another window,
    // would make two runs of it differ.
    if (!o.inputFile.empty()) host.SetDeviceInput(false);
    // For the same reason such runs, and runs of a given length, do not pause when the window
    // loses the focus or is hidden: their picture and their play are the same every time.
    if (!o.inputFile.empty() || fixedStep) host.SetFollowsLifecycle(false);
    // Mouse look needs the cursor held in the window; scripted runs leave it alone.
    if (!fixedStep) host.SetHoldMouse(true);
    auto last = Clock::now();
    engine::FramePacer pacer;
    long long frame = 0;
    while (!ShouldStop(e, frame, o)) {
        if (!host.PumpEvents()) break;
        auto now = Clock::now();
        float dt = fixedStep ? kHeadlessFrameSeconds : std::chrono::duration<float>(now - last).count();
        last = now;
        e.Frame(dt);
        ++frame;
        host.AfterFrame();
        if (!o.screenshot.empty() && frame == o.frames) {
            if (engine::RenderSystem::Get().SaveScreenshot(o.screenshot)) engine::Log::Notice("screenshot written to " + o.screenshot);
            else failed = true;
        }
        host.Present();
        // With vertical sync off, the options' frame cap holds the loop; fixed-step runs go flat out.
        if (!fixedStep)
            std::this_thread::sleep_until(
                pacer.Next(Clock::now(), engine::FramePacer::PeriodSeconds(engine::Screen::vSyncCount() > 0, 0)));
    }
    // Closed, stopped or quit before the asked-for frame: the picture was never taken.
    if (!o.screenshot.empty() && frame < o.frames) {
        engine::Log::Error("no screenshot written: the game stopped after " + std::to_string(frame) + " of " +
                           std::to_string(o.frames) + " frames");
        failed = true;
    }
    // The sound device and the backend's GL objects go while the window's SDL is up.
    e.GetModule<engine::AudioModule>().SetDevice(nullptr);
    host.Close();
    return frame;
}

}  // namespace

// Debug builds check for leaks at exit. Once a window has been open, the display and GL
// driver libraries keep allocations for the life of the program; without these the debug
// game exits with failure after every windowed run. The same list as tools/lsan.supp, which
// the tests read; release builds never call this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:libgallium\nleak:swrast_dri.so\nleak:libLLVM\n";
}
// And without a report of them after every run.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
    Options o;
    if (int rc = ParseOptions(argc, argv, o); rc != 0) return rc == 1 ? 0 : 2;
    if (!o.packDir.empty()) {
        std::string error;
        if (!engine::AssetPackage::Pack(o.packDir, o.packOut, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

    if (!o.dataDir.empty()) engine::Paths::SetDataDir(o.dataDir);
    if (!o.userDir.empty()) engine::Paths::SetUserDir(o.userDir);
    engine::Log::SetVerbose(o.verbose);
    const std::string logFile = engine::Paths::UserDataDir() + "/" + kLogFileName;
    if (!engine::Log::OpenFile(logFile))
        engine::Log::Warning("the log file " + logFile + " cannot be written; only the terminal gets the log (see --user-dir)");
    engine::RouteSystemLogs();
    const bool headless = o.headless || !DisplayAvailable();
    if (!o.headless && headless) {
        if (!o.screenshot.empty()) {
            engine::Log::Error("cannot take the screenshot: no display was found (run under xvfb-run where there is none)");
            return 1;
        }
        engine::Log::Notice("no display found: running headless");
    }

    if (!engine::Files::IsDirectory(engine::Paths::DataDir())) {
        engine::Log::Error("the data folder " + engine::Paths::DataDir() + " does not exist (see --data)");
        return 1;
    }

    // A screenshot run in a window steps a fixed frame as headless runs do; with a seed that
    // changed from run to run its picture would not be the same twice.
    const bool replayable = headless || o.frames >= 0;
    uint64_t seed = o.seedGiven ? o.seed
                    : replayable ? kHeadlessSeed
                                 : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::InitState(seed);
    engine::Prefs::Open(engine::Paths::SettingsFile());

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    long long frames = 0;
    bool failed = false;
    {
        engine::Engine e;
        engine::InstallModules(e);
        if (!o.inputFile.empty() && !engine::InputSystem::Get().LoadScript(o.inputFile)) {
            engine::Log::Error("cannot start: the input script " + o.inputFile + " did not load");
            return 1;
        }
        engine::SceneManager& scenes = engine::SceneManager::Get();
        // A player's first start shows the content warning and the intro before anything
        // else; once the intro has been seen the game opens at the main menu. A scene asked
        // for by name is a check's or a developer's, and starts as asked.
        if (o.scene.empty()) o.scene = game::GameProgressSaver::GetIntro() ? game::scene::MainMenu : kFirstRunScene;
        if (o.touch) game::TouchControls::Enable();
        if (!scenes.LoadSceneNow(o.scene)) {
            engine::Log::Error("cannot start: scene \"" + o.scene + "\" did not load");
            return 1;
        }
        // The player is told the level is up (and, headless, how to stop it), except by a
        // headless run of a given length, which is a check or a demo and stays silent.
        const std::string running = "running \"" + o.scene + "\"" + (headless ? " headless" : "");
        if (!headless) engine::Log::Notice(running);
        else if (o.frames < 0) engine::Log::Notice(running + " (Ctrl-C to stop)");
        else engine::Log::Info(running);
        frames = headless ? RunHeadless(e, o) : RunWindowed(e, o, failed);
        if (!e.quitRequested) e.Quit();
    }
    engine::Prefs::Flush();
    engine::Log::Info("stopped after " + std::to_string(frames) + " frames");
    engine::Log::OpenFile("");
    return failed ? 1 : 0;
}
