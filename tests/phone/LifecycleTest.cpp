// The app's life-cycle as the window reports it: each way of going out of sight (focus lost,
// minimised, hidden, a phone's background) pauses the level through the pause manager,
// writes the settings out and silences the sound; back in sight the sound returns and the
// level stays paused until the player resumes. The events go through the real window's
// event pump, as SDL delivers them.
#include <gtest/gtest.h>
#include <SDL.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/host/WindowHost.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/prefs/Prefs.h"
#include "menus/OptionsManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

SDL_Event WindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        WindowSettings s;
        s.width = 320;
        s.height = 180;
        s.hidden = true;
        s.vsync = false;
        if (!host.Open(s)) GTEST_SKIP() << "no window can be opened here (no display or driver)";
        Prefs::Open(scratch / "settings.json");
        GameObject* manager = world.Make("Manager");
        manager->SetTag(game::tag::RoomManager);
        pauseManager = manager->AddComponent<game::OptionsManager>();
        audio = &world.engine().GetModule<AudioModule>();
        audio->SetDevice(std::make_unique<SilentAudioDevice>());
        device().keepOutput = true;
        auto* speaker = world.Make("Speaker")->AddComponent<AudioSource>();
        speaker->playOnAwake = false;
        speaker->loop = true;
        speaker->clip = AudioClip::Create("hum", 1, 48000, std::vector<float>(48000, 0.5f));
        speaker->Play();
        world.Step(2);
    }
    void TearDown() override { host.Close(); }

    SilentAudioDevice& device() { return static_cast<SilentAudioDevice&>(audio->device()); }
    // The loudest sample the device got over a few frames.
    float Heard() {
        device().output.clear();
        world.Step(3);
        float loudest = 0;
        for (float x : device().output) loudest = std::max(loudest, std::abs(x));
        return loudest;
    }
    void Deliver(std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) {
            if (e.type == SDL_WINDOWEVENT) e.window.windowID = windowId();
            SDL_PushEvent(&e);
        }
        host.PumpEvents();
    }
    Uint32 windowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }
    std::string SettingsOnDisk() {
        std::ifstream in(scratch / "settings.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TestWorld world;  // before the window, so the window closes first
    testing_support::TempDir scratch;
    WindowHost host;
    game::OptionsManager* pauseManager = nullptr;
    AudioModule* audio = nullptr;
};

}  // namespace

TEST_F(Lifecycle, EveryWayOutOfSightPausesFlushesAndSilencesAndTheReturnStaysPaused) {
    struct Case {
        const char* what;
        SDL_Event away, back;
    };
    const Case cases[] = {
        {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
        {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
        {"hidden", WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_SHOWN)},
        {"phone background", AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(Heard(), 0.4f) << "the sound plays before";
        const std::string key = "lifecycleMark" + std::to_string(++n);
        Prefs::SetInt(key, n);  // changed, not yet due for the batched write

        Deliver({c.away});
        EXPECT_TRUE(AppLifecycle::inBackground());
        EXPECT_TRUE(pauseManager->paused);
        EXPECT_NE(SettingsOnDisk().find(key), std::string::npos) << "the settings are on disk at once";
        EXPECT_EQ(Heard(), 0.0f) << "nothing is heard out of sight";

        Deliver({c.back});
        EXPECT_FALSE(AppLifecycle::inBackground());
        EXPECT_GT(Heard(), 0.4f) << "the sound is back";
        EXPECT_TRUE(pauseManager->paused) << "the level waits for the player to resume";
        EXPECT_EQ(Time::timeScale, 0.0f);
        pauseManager->UnPause();
        world.Step();
        EXPECT_FALSE(pauseManager->paused);
    }
}

TEST_F(Lifecycle, TheGameIsBackOnlyWhenEveryReasonHasGone) {
    // A phone that locks while the game is minimised and unfocused comes back in steps.
    Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
             AppEvent(SDL_APP_DIDENTERBACKGROUND)});
    EXPECT_TRUE(pauseManager->paused);
    pauseManager->UnPause();  // something resumes while still away...
    Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), AppEvent(SDL_APP_DIDENTERFOREGROUND)});
    EXPECT_TRUE(AppLifecycle::inBackground()) << "still minimised";
    EXPECT_EQ(Heard(), 0.0f);
    EXPECT_FALSE(pauseManager->paused) << "...and no new change of state pauses it again";
    Deliver({WindowEvent(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_FALSE(AppLifecycle::inBackground());
    EXPECT_GT(Heard(), 0.4f);
}

TEST_F(Lifecycle, AScriptedOrFixedLengthRunPlaysOnWhateverTheDesktopDoes) {
    host.SetFollowsLifecycle(false);
    Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_FALSE(AppLifecycle::inBackground());
    EXPECT_FALSE(pauseManager->paused);
    EXPECT_GT(Heard(), 0.4f);
    host.SetFollowsLifecycle(true);
}

TEST_F(Lifecycle, ThePauseManagerOfAnUnloadedLevelHearsNothing) {
    DestroyImmediate(pauseManager->gameObject());
    Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(AppLifecycle::inBackground());
    Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)});
}
