// The host hands the window's key and focus events to the input devices, unless a scripted
// run has turned that off: then a button the script holds stays held when another window
// takes the focus. Needs a display (xvfb-run gives one); skipped where there is none.
#include <gtest/gtest.h>
#include <SDL.h>
#include <vector>
#include "engine/input/InputSystem.h"
#include "engine/host/WindowHost.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

void Push(SDL_Event e) { SDL_PushEvent(&e); }

SDL_Event KeyDown(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

}  // namespace

TEST(WindowInput, AScriptedRunHearsNeitherTheDesktopsKeysNorItsFocusMoving) {
    TestWorld world;  // before the host, so the window closes first
    WindowHost host;
    WindowSettings s;
    s.hidden = true;
    s.vsync = false;
    if (!host.Open(s)) GTEST_SKIP() << "no window can be opened here (no display or no OpenGL)";
    ASSERT_TRUE(host.deviceInput()) << "a player's window hears the player";
    InputSystem& input = InputSystem::Get();

    Push(KeyDown(SDLK_w));
    host.PumpEvents();
    world.Step();
    EXPECT_TRUE(Keyboard::current()->IsPressed(KeyCode::W));
    Push(FocusLost());
    host.PumpEvents();
    world.Step();
    EXPECT_FALSE(Keyboard::current()->IsPressed(KeyCode::W)) << "keys let go when the window loses focus";

    host.SetDeviceInput(false);
    ASSERT_TRUE(input.SetScriptText(R"({ "steps": [ { "frame": 1, "hold": "mouse/right", "frames": 10 } ] })"));
    Push(KeyDown(SDLK_w));
    host.PumpEvents();
    world.Step();
    Push(FocusLost());
    host.PumpEvents();
    world.Step();
    EXPECT_FALSE(Keyboard::current()->IsPressed(KeyCode::W)) << "the desktop's keys stay out of a scripted run";
    EXPECT_TRUE(Mouse::current()->rightButton().isPressed()) << "focus moving away releases nothing the script holds";
    host.Close();
}

// Full screen follows the desktop convention: F11 or Alt+Return switches it, Return alone
// does not.
TEST(WindowInput, F11OrAltReturnSwitchesFullScreen) {
    TestWorld world;
    WindowHost host;
    WindowSettings s;
    s.hidden = true;
    s.vsync = false;
    if (!host.Open(s)) GTEST_SKIP() << "no window can be opened here (no display or no OpenGL)";
    Keyboard* k = Keyboard::current();
    ASSERT_NE(k, nullptr);
    struct Case {
        const char* keys;
        std::vector<SDL_Keycode> held;
        bool switches;
    };
    const Case cases[] = {
        {"F11", {SDLK_F11}, true},
        {"Alt+Return", {SDLK_LALT, SDLK_RETURN}, true},
        {"Return", {SDLK_RETURN}, false},
    };
    for (const Case& c : cases) {
        const bool before = host.window().fullScreen();
        for (SDL_Keycode key : c.held) Push(KeyDown(key));
        host.PumpEvents();
        world.Step();
        host.AfterFrame();
        EXPECT_EQ(host.window().fullScreen() != before, c.switches) << c.keys;
        for (SDL_Keycode key : c.held) {
            SDL_Event up = KeyDown(key);
            up.type = SDL_KEYUP;
            Push(up);
        }
        host.PumpEvents();
        world.Step();
        host.AfterFrame();
    }
    host.Close();
}
