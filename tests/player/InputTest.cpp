// The input layer: key states from the current gamepad, stick thresholds, the look delta
// from drags and the right stick, the action table, and the keyboard and mouse presented
// as the gamepad.
#include <gtest/gtest.h>
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "player/input/DesktopGamepad.h"
#include "player/input/InputManager.h"
#include "player/input/JoystickBindtoNEWINPUT.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "player/input/TouchThingy.h"
#include "support/TestWorld.h"

using namespace game;
using engine::GamepadButton;
using engine::Vector2;

namespace {

// Sets the state of simulated pads, touches, mice and keyboards, steps the world, and checks what
// the game's key, button and axis queries return. The order matters: a device change is read after
// the next step, and a button that reads 1 on that step reads 2 on the one after, so an added or
// dropped step changes the expected values. Before each test the fixture opens preferences in
// memory and zeroes the look delta, which is static and would otherwise outlive the test. The
// suite names are aliases of this one fixture.
struct InputFixture : ::testing::Test {
    testing_support::TestWorld world;
    engine::InputSystem& input = engine::InputSystem::Get();
    void SetUp() override {
        engine::Prefs::OpenInMemory();
        NewInput::mouse_delta = Vector2::zero();
    }
    // Connects the pad on demand, so a test that never calls this can check the behaviour without
    // one.
    engine::Gamepad& Pad() { return input.ConnectGamepad(); }
};

using NewInputTest = InputFixture;

TEST_F(NewInputTest, AHeldButtonReadsOneOnItsFirstFrameThenTwoThenZero) {
    engine::Gamepad& pad = Pad();
    pad.SetButton(GamepadButton::South, true);
    world.Step();
    EXPECT_EQ(NewInput::GetKeyState(key::Space), 1);
    EXPECT_TRUE(NewInput::GetKeyDown(key::Space));
    EXPECT_FALSE(NewInput::GetKeyUp(key::Space));
    // Three more frames show that 2 is a steady state for as long as the button stays down, not
    // just the value of the second frame.
    for (int i = 0; i < 3; ++i) {
        world.Step();
        EXPECT_EQ(NewInput::GetKeyState(key::Space), 2);
        EXPECT_TRUE(NewInput::GetKey(key::Space));
        EXPECT_FALSE(NewInput::GetKeyDown(key::Space));
        EXPECT_FALSE(NewInput::GetKeyUp(key::Space));
    }
    pad.SetButton(GamepadButton::South, false);
    world.Step();
    EXPECT_EQ(NewInput::GetKeyState(key::Space), 0);
    // This second step moves past the release frame, so the check below tells "not held" apart
    // from "just released".
    world.Step();
    EXPECT_TRUE(NewInput::GetKeyUp(key::Space)) << "up reads true in every frame the key is not held";
}

TEST_F(NewInputTest, EachMappedKeyFollowsItsOwnControlAndUnmappedKeysNeverFire) {
    struct Case { int key; GamepadButton button; };
    const Case cases[] = {
        {key::Tab, GamepadButton::RightStick}, {key::Space, GamepadButton::South},
        {key::Alpha1, GamepadButton::DpadLeft}, {key::Alpha2, GamepadButton::DpadRight},
        {key::Alpha3, GamepadButton::DpadDown}, {key::R, GamepadButton::DpadUp},
        {key::F, GamepadButton::North}, {key::LeftShift, GamepadButton::West},
        {key::LeftControl, GamepadButton::East},
    };
    engine::Gamepad& pad = Pad();
    for (const Case& c : cases) {
        pad.SetButton(c.button, true);
        world.Step();
        // Reads all nine keys for each press, so a control wired to two keys fails as well as one
        // wired to the wrong key.
        for (const Case& other : cases)
            EXPECT_EQ(NewInput::GetKey(other.key), other.key == c.key) << "pressed " << c.key << ", read " << other.key;
        // Without this release and its step, the key would still read as held in the next case and
        // fail there.
        pad.SetButton(c.button, false);
        world.Step();
    }
    // Everything down at once: the keys without a control still read 0.
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) pad.SetButton(GamepadButton(b), true);
    pad.SetLeftTrigger(1);
    pad.SetRightTrigger(1);
    world.Step();
    for (int k : {key::Q, key::E, key::G, key::Alpha4, key::Alpha5, key::Alpha8, key::Y, key::N, key::Escape,
                  key::Return, key::F10, key::RightShift, key::Mouse3, key::Mouse6})
        EXPECT_EQ(NewInput::GetKeyState(k), 0) << k;
    // The two mouse buttons follow the triggers. They read 1 because this is the first step with
    // the triggers in, which also shows that the pad's state did reach the key reader.
    EXPECT_EQ(NewInput::GetKeyState(key::Mouse0), 1);
    EXPECT_EQ(NewInput::GetKeyState(key::Mouse1), 1);
}

TEST_F(NewInputTest, LeftStickHoldsTheMovementKeysPastTheirThresholds) {
    struct Case { Vector2 stick; bool w, s, a, d; };
    // The rows bracket each limit. Sideways, -0.5 is too little and -0.6 enough, 0.55 too little
    // and 0.56 enough; forward, 0.05 is too little and 0.06 enough. A slight push therefore moves
    // the player forward, while a strafe needs over half the stick's travel. The last row holds
    // one key on each axis at once.
    const Case cases[] = {
        {{-0.5f, 0}, false, false, false, false},
        {{-0.6f, 0}, false, false, true, false},
        {{0.55f, 0}, false, false, false, false},
        {{0.56f, 0}, false, false, false, true},
        {{0, 0.06f}, true, false, false, false},
        {{0, 0.05f}, false, false, false, false},
        {{0, -0.06f}, false, true, false, false},
        {{-1, 1}, true, false, true, false},
    };
    engine::Gamepad& pad = Pad();
    for (const Case& c : cases) {
        pad.SetLeftStick(c.stick);
        world.Step();
        EXPECT_EQ(NewInput::GetKey(key::W), c.w) << c.stick.x << "," << c.stick.y;
        EXPECT_EQ(NewInput::GetKey(key::S), c.s) << c.stick.x << "," << c.stick.y;
        EXPECT_EQ(NewInput::GetKey(key::A), c.a) << c.stick.x << "," << c.stick.y;
        EXPECT_EQ(NewInput::GetKey(key::D), c.d) << c.stick.x << "," << c.stick.y;
        // Holds even in the rows where W or A has just become held, so code that waits for
        // GetKeyDown on a movement key gets nothing from the stick.
        EXPECT_FALSE(NewInput::GetKeyDown(key::W) || NewInput::GetKeyDown(key::A)) << "a stick never goes down";
    }
}

TEST_F(NewInputTest, WithoutAGamepadEveryKeyIsUpAndEveryButtonFalse) {
    world.Step();
    for (int k : {key::Space, key::W, key::Mouse0, key::LeftShift}) {
        EXPECT_EQ(NewInput::GetKeyState(k), 0);
        EXPECT_TRUE(NewInput::GetKeyUp(k));
    }
    EXPECT_FALSE(NewInput::GetButtonDown("Fire1"));
    EXPECT_FALSE(NewInput::GetButtonDown("Cancel"));
}

TEST_F(NewInputTest, FireButtonsHoldWhileTheTriggerIsInAndCancelReportsEachPressOnce) {
    engine::Gamepad& pad = Pad();
    // A pull of 0.2 already counts as in; the trigger need not reach its end.
    pad.SetRightTrigger(0.2f);
    world.Step();
    EXPECT_TRUE(NewInput::GetButtonDown("Fire1"));
    EXPECT_FALSE(NewInput::GetButtonDown("Fire2"));
    world.Step();
    EXPECT_TRUE(NewInput::GetButtonDown("Fire1")) << "true in every frame the trigger is in";
    EXPECT_FALSE(NewInput::GetButtonDown("Jump"));

    pad.SetButton(GamepadButton::Start, true);
    world.Step();
    EXPECT_FALSE(NewInput::GetButtonDown("Fire2"));  // a read of another name cannot take the press
    EXPECT_TRUE(NewInput::GetButtonDown("Cancel"));
    world.Step();
    EXPECT_FALSE(NewInput::GetButtonDown("Cancel")) << "held, not pressed again";
    // The release needs a step of its own. If the button went up and down again between two steps,
    // it would look held throughout and the second press would not be reported.
    pad.SetButton(GamepadButton::Start, false);
    world.Step();
    pad.SetButton(GamepadButton::Start, true);
    world.Step();
    EXPECT_TRUE(NewInput::GetButtonDown("Cancel"));
}

TEST_F(NewInputTest, TheLookDeltaComesFromALookAreaDragOrElseTheRightStick) {
    auto* tt = world.MakeWith<TouchThingy>("Look area");
    auto* bind = tt->gameObject()->AddComponent<JoystickBindtoNEWINPUT>();
    bind->tt = tt;
    bind->isMouse = true;
    engine::Touchscreen& screen = input.ConnectTouchscreen();
    engine::Gamepad& pad = Pad();
    // The stick stays deflected for the whole test, so each later reading shows whether the drag
    // or the stick supplied the look.
    pad.SetRightStick({0.5f, -0.25f});
    world.Step();
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse Y"), -0.25f);

    screen.TouchDown(3, {100, 100});
    world.Step();
    // The pointer's id, 7, differs from the touch's id, 3, on purpose: the area has to take up the
    // touch's own id to follow its movement, yet it is released by the pointer's id.
    tt->PointerDown(7, {100, 100});
    EXPECT_EQ(tt->TouchId, 3);
    screen.TouchMove(3, {140, 100});
    world.Step();
    // The drag is scaled by a quarter: 140 - 100 = 40 units, and 40 * 0.25 = 10. The drag also
    // takes the place of the stick's 0.5 and is not added to it.
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse X"), 10) << "a 40-unit drag in one frame looks by 10";
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse Y"), 0);
    world.Step();
    // The finger is still down here, so the choice between drag and stick goes by movement in the
    // frame, not by contact.
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse X"), 0.5f) << "no drag this frame: back to the stick";

    tt->PointerUp(8);
    EXPECT_TRUE(tt->Pressed) << "another pointer's release leaves the press alone";
    tt->PointerUp(7);
    world.Step();
    EXPECT_EQ(tt->TouchDist, Vector2::zero());
    // The stick is still deflected, so these zeros show that its value does not spill into axes
    // other than the two look axes.
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse ScrollWheel"), 0);
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Horizontal"), 0);
}

TEST_F(NewInputTest, ALookAreaWithoutItsTouchFollowsTheMouse) {
    auto* tt = world.MakeWith<TouchThingy>("Look area");
    tt->NoDelta = true;
    // No touchscreen is connected in this test, so the press finds no touch to follow and the
    // mouse position is used.
    engine::Mouse& mouse = input.ConnectMouse();
    mouse.SetPosition({10, 10});
    world.Step();
    tt->PointerDown(0, {10, 10});
    mouse.SetPosition({30, 15});
    world.Step();
    // Measured from the press at (10, 10): 30 - 10 = 20 and 15 - 5 - 5 = 5.
    EXPECT_EQ(tt->TouchDist, Vector2(20, 5));
    mouse.SetPosition({40, 15});
    world.Step();
    // 40 - 10 = 30 from the press point; measured from the previous frame it would have been (10,
    // 0).
    EXPECT_EQ(tt->TouchDist, Vector2(30, 5)) << "NoDelta measures from the press point";
}

using InputManagerTest = InputFixture;

TEST_F(InputManagerTest, TheActionTableHoldsTheThirteenActionsWithStoredBindingsOverDefaults) {
    // Stored before the manager is made, because a table that already holds entries is not filled
    // again from the preferences.
    engine::Prefs::SetInt("KeyJump", key::Q);
    engine::Prefs::SetInt("ScrVar", 1);
    auto* im = world.MakeWith<InputManager>("Input");
    world.Step();
    // Jump and LastUsedWeapon both end up on Q: a stored binding may repeat another action's key,
    // and neither entry is dropped.
    const std::map<std::string, int> expected = {
        {"W", key::W}, {"S", key::S}, {"A", key::A}, {"D", key::D}, {"Jump", key::Q},
        {"Dodge", key::LeftShift}, {"Slide", key::LeftControl}, {"Fire1", key::Mouse0},
        {"Fire2", key::Mouse1}, {"Punch", key::F}, {"LastUsedWeapon", key::Q},
        {"ChangeVariation", key::E}, {"ChangeFist", key::G}};
    EXPECT_EQ(im->Inputs(), expected);
    // Of these four flags only ScrVar was stored; the other three show the defaults, which are on
    // for ScrOn and ScrWep and off for ScrRev.
    EXPECT_TRUE(im->ScrOn);
    EXPECT_TRUE(im->ScrWep);
    EXPECT_TRUE(im->ScrVar);
    EXPECT_FALSE(im->ScrRev);

    // Jump bound to a key without a gamepad control: the pad's jump button does not fire
    // it, the bound key on the keyboard does.
    engine::Gamepad& pad = Pad();
    // South stands for Space, the key that Jump no longer uses. The button stays down for the rest
    // of the test, so the later presses of Jump can come only from the keyboard.
    pad.SetButton(GamepadButton::South, true);
    world.Step();
    EXPECT_FALSE(NewInput::GetKeyDown(im->Key("Jump")));
    engine::Keyboard& kb = engine::InputSystem::Get().ConnectKeyboard();
    kb.SetKey(engine::KeyCode::Q, true);
    world.Step();
    EXPECT_TRUE(NewInput::GetKeyDown(im->Key("Jump")));
    world.Step();
    EXPECT_EQ(NewInput::GetKeyState(im->Key("Jump")), 2) << "held";
    kb.SetKey(engine::KeyCode::Q, false);
    world.Step();
    EXPECT_FALSE(NewInput::GetKey(im->Key("Jump")));
}

TEST_F(InputManagerTest, ATableThatHoldsAnythingIsLeftAlone) {
    auto* im = world.MakeWith<InputManager>("Input");
    // One entry is enough to make the table count as filled.
    im->inputsDictionary["Jump"] = key::F;
    // A stored binding for W gives CheckInputs something to load, so a refill would show up in
    // both checks below.
    engine::Prefs::SetInt("KeyW", key::Y);
    im->CheckInputs();
    EXPECT_EQ(im->inputsDictionary.size(), 1u);
    // An action missing from the table reads as None rather than falling back to its stored or
    // default key.
    EXPECT_EQ(im->Key("W"), key::None);
}

using DesktopGamepadTest = InputFixture;

TEST_F(DesktopGamepadTest, KeysPressTheControlTheirCodeStandsForAndTheMouseLooks) {
    DesktopGamepad::Install();
    engine::Keyboard& kb = input.ConnectKeyboard();
    engine::Mouse& mouse = input.ConnectMouse();
    world.Step();

    kb.SetKey(engine::KeyCode::Space, true);
    world.Step();
    // A reading of 1 right after the first step means that the keyboard is turned into pad state
    // before keys are evaluated in that step; the other order would show the press a frame late.
    EXPECT_EQ(NewInput::GetKeyState(key::Space), 1) << "the press shows in its own frame";
    world.Step();
    EXPECT_EQ(NewInput::GetKeyState(key::Space), 2);
    // Not stepped on its own: the release is seen in the same step as the new keys and the mouse
    // input below.
    kb.SetKey(engine::KeyCode::Space, false);

    // Both keys of an axis held: W wins over S, A over D, as the body reads them.
    for (auto k : {engine::KeyCode::W, engine::KeyCode::S, engine::KeyCode::A, engine::KeyCode::D}) kb.SetKey(k, true);
    mouse.SetButton(engine::MouseButton::Left, true);
    mouse.AddMotion({10, -5});
    world.Step();
    EXPECT_EQ(NewInput::GetKeyState(key::Space), 0);
    EXPECT_TRUE(NewInput::GetKey(key::W));
    EXPECT_FALSE(NewInput::GetKey(key::S));
    EXPECT_TRUE(NewInput::GetKey(key::A));
    EXPECT_FALSE(NewInput::GetKey(key::D));
    EXPECT_EQ(NewInput::GetKeyState(key::Mouse0), 1);
    EXPECT_TRUE(NewInput::GetButtonDown("Fire1"));
    const engine::Gamepad* pad = engine::Gamepad::current();
    ASSERT_NE(pad, nullptr);
    // Each axis of the motion is scaled separately and keeps its sign, so (10, -5) pixels become
    // 10 and -5 times kStickPerPixel.
    EXPECT_EQ(pad->rightStick(), Vector2(10 * DesktopGamepad::kStickPerPixel, -5 * DesktopGamepad::kStickPerPixel));

    kb.SetKey(engine::KeyCode::Escape, true);
    world.Step();
    EXPECT_TRUE(NewInput::GetButtonDown("Cancel"));
    // Motion counts for one frame. The next step brings the stick back to zero although the
    // movement keys and the mouse button are still down.
    EXPECT_EQ(engine::Gamepad::current()->rightStick(), Vector2::zero()) << "no motion, no look";
}

TEST_F(DesktopGamepadTest, APadAloneStillLooksWithItsRightStick) {
    // A run with a gamepad and no keyboard or mouse (a scripted pad run headless, a machine
    // with only a pad) has no pointer to present, but the pad's stick must still turn the view.
    DesktopGamepad::Install();
    // Only a pad is connected, so the desktop layer has no keyboard or mouse to present and must
    // leave the pad's own stick in use.
    engine::Gamepad& pad = Pad();
    pad.SetRightStick({0.5f, -0.25f});
    world.Step();
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse X"), 0.5f);
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse Y"), -0.25f);
    pad.SetRightStick(Vector2::zero());
    world.Step();
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse X"), 0) << "the stick at rest stops the turn";
    // The stick was already at rest in the step before. Coming to rest clears the delta once, as
    // checked above; staying at rest must not write to it again, or it would erase a look set
    // elsewhere, here (3, 4).
    NewInput::mouse_delta = {3, 4};
    world.Step();
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse X"), 3) << "a stick at rest leaves a delta set by another reader";
}

}  // namespace
