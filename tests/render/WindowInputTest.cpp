// The window hands its key and focus events to the input devices, unless a scripted run has
// turned that off: then a button the script holds stays held when another window takes the
// focus. Needs a display (xvfb-run gives one); skipped where there is none.
#include <gtest/gtest.h>
#include <SDL.h>
#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"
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
    TestWorld world;  // before the window, so the window closes last
    Window window;
    WindowSettings s;
    s.hidden = true;
    s.vsync = false;
    if (!window.Open(s)) GTEST_SKIP() << "no window can be opened here (no display)";
    ASSERT_TRUE(window.deviceInput()) << "a player's window hears the player";
    InputSystem& input = InputSystem::Get();

    Push(KeyDown(SDLK_w));
    window.PumpEvents();
    world.Step();
    EXPECT_TRUE(Keyboard::current()->IsPressed(KeyCode::W));
    Push(FocusLost());
    window.PumpEvents();
    world.Step();
    EXPECT_FALSE(Keyboard::current()->IsPressed(KeyCode::W)) << "keys let go when the window loses focus";

    window.SetDeviceInput(false);
    ASSERT_TRUE(input.SetScriptText(R"({ "steps": [ { "frame": 1, "hold": "mouse/right", "frames": 10 } ] })"));
    Push(KeyDown(SDLK_w));
    window.PumpEvents();
    world.Step();
    Push(FocusLost());
    window.PumpEvents();
    world.Step();
    EXPECT_FALSE(Keyboard::current()->IsPressed(KeyCode::W)) << "the desktop's keys stay out of a scripted run";
    EXPECT_TRUE(Mouse::current()->rightButton().isPressed()) << "focus moving away releases nothing the script holds";
    window.Close();
}
