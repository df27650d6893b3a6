// The desktop feed: SDL's key, mouse, finger and controller events become device state in
// our conventions (key codes, y up, bottom-left positions), and controllers plugged in or
// out while the game runs appear and vanish.
#include <gtest/gtest.h>
#include <SDL.h>
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Turns SDL events into device state and reads it back through the shared InputSystem. The first
// test fills in events by hand; the second attaches a virtual controller and takes whatever SDL
// queues for it. Both pass events through Feed with the same 800 by 600 window, which the expected
// positions rest on. Device state is read after a TestWorld step, because presses, releases and
// deltas belong to the frame that step opens.
constexpr int kW = 800, kH = 600;

void Feed(const SDL_Event& e) { SdlInput::Handle(InputSystem::Get(), e, kW, kH, 1.0f); }

// The scancode is not set, so the expected key codes have to come from the keycode in sym.
SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

}  // namespace

TEST(SdlInput, KeysMouseAndFingersArriveInOurTerms) {
    TestWorld w;
    InputSystem& in = InputSystem::Get();
    in.ConnectKeyboard();
    in.ConnectMouse();
    struct KeyCase { SDL_Keycode sym; KeyCode code; };
    const KeyCase keys[] = {{SDLK_w, KeyCode::W}, {SDLK_SPACE, KeyCode::Space}, {SDLK_LSHIFT, KeyCode::LeftShift},
                            {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_1, KeyCode::Alpha1}, {SDLK_F10, KeyCode::F10},
                            {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_TAB, KeyCode::Tab}, {SDLK_RETURN, KeyCode::Return}};
    // Nine presses go in before a single step, so WasPressedThisFrame must hold for each of them
    // in the same frame.
    for (const KeyCase& k : keys) Feed(Key(SDL_KEYDOWN, k.sym));
    w.Step();
    for (const KeyCase& k : keys) EXPECT_TRUE(Keyboard::current()->WasPressedThisFrame(k.code)) << KeyCodeName(k.code);

    // The release and the repeat fall in one frame, release first. If the repeat counted as a
    // press, W would read as held again after the step.
    Feed(Key(SDL_KEYUP, SDLK_w));
    Feed(Key(SDL_KEYDOWN, SDLK_w, true));  // auto-repeat is not a new press
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // SDL measures y downwards from the top, so 150 becomes 600 - 150 = 450 and the relative 6
    // becomes -6.
    motion.motion.x = 100;
    motion.motion.y = 150;
    motion.motion.xrel = 4;
    motion.motion.yrel = 6;
    Feed(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    Feed(wheel);
    SDL_Event fromTouch = motion;
    fromTouch.motion.which = SDL_TOUCH_MOUSEID;
    // The large xrel makes a leak visible: were this event counted too, the frame's delta would be
    // 104 across instead of 4.
    fromTouch.motion.xrel = 100;
    Feed(fromTouch);  // touches are touches, not mouse moves
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 987654321;
    // SDL gives finger positions as fractions of the window: 0.25 * 800 = 200 across, and 0.25 *
    // 600 = 150 from the top, which is 450 from the bottom.
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.25f;
    Feed(finger);
    w.Step();

    Keyboard* kb = Keyboard::current();
    EXPECT_TRUE(kb->WasReleasedThisFrame(KeyCode::W));
    EXPECT_FALSE(kb->IsPressed(KeyCode::W));
    Mouse* m = Mouse::current();
    EXPECT_EQ(m->delta(), Vector2(4, -6)) << "moving the mouse down is negative y";
    EXPECT_EQ(m->position(), Vector2(100, kH - 150)) << "positions from the bottom left";
    EXPECT_EQ(m->scroll(), Vector2(0, 1));
    ASSERT_NE(Touchscreen::current(), nullptr);
    ASSERT_EQ(Touchscreen::current()->touches().size(), 1u);
    EXPECT_EQ(Touchscreen::current()->touches()[0].touchId, 0) << "fingers get small ids";
    EXPECT_EQ(Touchscreen::current()->touches()[0].position, Vector2(200, 450));

    // Keys held while the window loses focus would never see their release.
    SDL_Event focus{};
    // Space and seven other keys are still down from the first frame; W alone has been released.
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Feed(focus);
    w.Step();
    EXPECT_TRUE(kb->WasReleasedThisFrame(KeyCode::Space));
    EXPECT_FALSE(kb->anyKeyPressed());
}

TEST(SdlInput, ControllersPluggedInAndOutWhileRunning) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "SDL game controllers unavailable: " << SDL_GetError();
    TestWorld w;
    InputSystem& in = InputSystem::Get();
    SdlInput::Start(in);
    // The update turns changes on the virtual pad into queued events, the loop drains the queue,
    // and the closing step makes them the current frame for the checks that follow.
    auto pump = [&] {
        SDL_GameControllerUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e)) Feed(e);
        w.Step();
    };
    pump();
    // The machine may have real controllers attached, so later counts are compared with this
    // number and not with zero.
    size_t before = in.gamepads().size();

    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(in.gamepads().size(), before + 1) << "a plugged-in controller appears";
    Gamepad* pad = Gamepad::current();
    ASSERT_NE(pad, nullptr);

    // Attaching returned a device index, while this lookup wants an instance id, which the pad
    // carries as its deviceId. The index is kept for detaching.
    SDL_Joystick* js = SDL_JoystickFromInstanceID(pad->deviceId);
    ASSERT_NE(js, nullptr);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, -32767);       // pushed up
    // 2000 of 32767 is about 0.06 of full travel, and the stick must read exactly zero.
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_RIGHTX, 2000);        // resting drift
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pump();
    EXPECT_TRUE(pad->south().wasPressedThisFrame());
    EXPECT_NEAR(pad->leftStick().y, 1, 1e-3f) << "up is positive";
    EXPECT_EQ(pad->rightStick(), Vector2::zero()) << "small drift reads as centred";
    EXPECT_NEAR(pad->rightTrigger().value(), 1, 1e-3f);
    EXPECT_TRUE(pad->rightTrigger().isPressed());

    // A resting stick that wanders inside its dead zone is not the pad being used: the
    // pad the player is on stays current.
    Gamepad& other = in.ConnectGamepad(-1, "Other");
    other.SetButton(GamepadButton::North, true);
    pump();
    ASSERT_EQ(Gamepad::current(), &other);
    // Both values differ from the earlier ones, so there is real movement to report, yet at about
    // 0.08 and -0.05 the stick stays near its centre.
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_RIGHTX, 2600);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_RIGHTY, -1500);
    pump();
    EXPECT_EQ(Gamepad::current(), &other) << "drift does not take over";
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_RIGHTX, 30000);
    pump();
    EXPECT_EQ(Gamepad::current(), pad) << "a real push does";
    EXPECT_GT(pad->rightStick().x, 0.5f);
    // The hand-made pad has to go as well, or the final count would be one above the starting
    // number.
    in.DisconnectGamepad(&other);

    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(in.gamepads().size(), before) << "an unplugged controller goes";
    // Stop comes while SDL's controller subsystem is still up; the quit after it balances the init
    // at the top of the test.
    SdlInput::Stop(&in);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
