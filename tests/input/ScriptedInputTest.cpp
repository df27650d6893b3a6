// Scripted input drives the devices frame by frame; edges are seen exactly in the frame
// they happen, and bad scripts are refused with a message that says where.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The three states of one button in one frame. The field order is the order of the braces in the
// expected rows, so changing it would silently alter what they mean.
struct Sample {
    bool held, down, up;
};

Sample Read(const ButtonControl& b) { return {b.isPressed(), b.wasPressedThisFrame(), b.wasReleasedThisFrame()}; }

}  // namespace

TEST(ScriptedInput, HoldPressAndReleaseLandOnTheirFrames) {
    TestWorld w;
    ASSERT_TRUE(InputSystem::Get().SetScriptText(R"({ "steps": [
        { "frame": 2, "hold": "gamepad/south", "frames": 3 },
        { "frame": 3, "press": "Space" },
        { "frame": 2, "hold": "mouse/left" },
        { "frame": 6, "release": "mouse/left" } ] })"));
    // frame: south (held, down, up), Space, mouse left
    struct Row { int frame; Sample south, space, left; };
    // A hold of 3 frames from frame 2 is held in 2, 3 and 4 and gives its up edge in 5. A press is
    // a hold of one frame: down in 3, up in 4. The mouse hold has no length and lasts until the
    // release in frame 6. The script lists its steps out of frame order, which must not matter.
    const Row rows[] = {
        {1, {false, false, false}, {false, false, false}, {false, false, false}},
        {2, {true, true, false}, {false, false, false}, {true, true, false}},
        {3, {true, false, false}, {true, true, false}, {true, false, false}},
        {4, {true, false, false}, {false, false, true}, {true, false, false}},
        {5, {false, false, true}, {false, false, false}, {true, false, false}},
        {6, {false, false, false}, {false, false, false}, {false, false, true}},
        {7, {false, false, false}, {false, false, false}, {false, false, false}},
    };
    for (const Row& r : rows) {
        // One step per row, so the rows must cover consecutive frames from 1. The assert on the
        // frame count stops the test if they drift apart.
        w.Step();
        ASSERT_EQ(Time::frameCount, r.frame);
        auto check = [&](const char* what, Sample got, Sample want) {
            EXPECT_EQ(got.held, want.held) << what << " held at frame " << r.frame;
            EXPECT_EQ(got.down, want.down) << what << " down at frame " << r.frame;
            EXPECT_EQ(got.up, want.up) << what << " up at frame " << r.frame;
        };
        // Devices appear when the script first uses them.
        Sample none{false, false, false};
        // A device that doesn't exist yet reads as all false, which is what the row for frame 1
        // expects.
        check("south", Gamepad::current() ? Read(Gamepad::current()->south()) : none, r.south);
        check("Space", Keyboard::current() ? Read(Keyboard::current()->key(KeyCode::Space)) : none, r.space);
        check("mouse left", Mouse::current() ? Read(Mouse::current()->leftButton()) : none, r.left);
    }
}

TEST(ScriptedInput, AnalogControlsHoldTheirValuesAndMouseMotionLastsOneFrame) {
    TestWorld w;
    ASSERT_TRUE(InputSystem::Get().SetScriptText(R"({ "steps": [
        { "frame": 1, "stick": "left", "value": [-0.6, 0.06] },
        { "frame": 1, "trigger": "right", "value": 0.3 },
        { "frame": 2, "trigger": "right", "value": 0.8 },
        { "frame": 1, "mouse": { "position": [100, 50] } },
        { "frame": 2, "mouse": { "delta": [12, -3] } },
        { "frame": 2, "mouse": { "scroll": [0, 1] } } ] })"));
    w.Step();
    Gamepad* pad = Gamepad::current();
    ASSERT_NE(pad, nullptr);
    // The small y of 0.06 must come through unchanged, so no dead zone is applied at this level.
    EXPECT_EQ(pad->leftStick(), Vector2(-0.6f, 0.06f));
    EXPECT_FLOAT_EQ(pad->rightTrigger().value(), 0.3f);
    EXPECT_FALSE(pad->rightTrigger().isPressed()) << "below the press point";
    EXPECT_EQ(Mouse::current()->position(), Vector2(100, 50));
    // Setting an absolute position doesn't count as motion, so the delta stays zero.
    EXPECT_EQ(Mouse::current()->delta(), Vector2::zero());

    w.Step();
    // The trigger went from 0.3 to 0.8 across the press point, so the down edge belongs to this
    // frame.
    EXPECT_TRUE(pad->rightTrigger().wasPressedThisFrame());
    EXPECT_FLOAT_EQ(pad->rightTrigger().value(), 0.8f);
    EXPECT_EQ(Mouse::current()->delta(), Vector2(12, -3));
    // A delta also moves the pointer: (100, 50) plus (12, -3) gives (112, 47).
    EXPECT_EQ(Mouse::current()->position(), Vector2(112, 47));
    EXPECT_EQ(Mouse::current()->scroll(), Vector2(0, 1));

    // The script has nothing for frame 3, which separates controls that keep their value from
    // motion and scroll, which fall back to zero.
    w.Step();
    EXPECT_EQ(pad->leftStick(), Vector2(-0.6f, 0.06f)) << "sticks stay where they were set";
    EXPECT_TRUE(pad->rightTrigger().isPressed());
    EXPECT_EQ(Mouse::current()->delta(), Vector2::zero());
    EXPECT_EQ(Mouse::current()->scroll(), Vector2::zero());
}

TEST(ScriptedInput, TouchesGoThroughTheirPhases) {
    TestWorld w;
    ASSERT_TRUE(InputSystem::Get().SetScriptText(R"({ "steps": [
        { "frame": 1, "touch": "down", "id": 3, "position": [10, 20] },
        { "frame": 2, "touch": "move", "id": 3, "position": [50, 20] },
        { "frame": 4, "touch": "up", "id": 3 } ] })"));
    // Frame 3 has no step for the touch, so it turns Stationary. In frame 4 it is Ended but still
    // listed, which is why the size check in the loop holds for every phase.
    const TouchPhase want[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended};
    for (TouchPhase phase : want) {
        w.Step();
        const auto& touches = Touchscreen::current()->touches();
        ASSERT_EQ(touches.size(), 1u);
        EXPECT_EQ(touches[0].touchId, 3);
        EXPECT_EQ(touches[0].phase, phase) << "frame " << Time::frameCount;
    }
    // The "up" step gives no position, so the touch keeps the last one it moved to.
    EXPECT_EQ(Touchscreen::current()->touches()[0].position, Vector2(50, 20));
    // An ended touch stays in the list for its last frame but no longer counts as active. The next
    // step removes it.
    EXPECT_EQ(Touchscreen::current()->activeTouchCount(), 0);
    w.Step();
    EXPECT_TRUE(Touchscreen::current()->touches().empty());
}

TEST(InputDevices, EdgesBetweenTwoFramesAreNotLost) {
    TestWorld w;
    Keyboard& kb = InputSystem::Get().ConnectKeyboard();
    Touchscreen& ts = InputSystem::Get().ConnectTouchscreen();
    // Down and up both happen before the frame begins. The key must then report both edges in that
    // one frame, although it is no longer held.
    kb.SetKey(KeyCode::E, true);
    kb.SetKey(KeyCode::E, false);
    ts.TouchDown(1, {5, 5});
    ts.TouchUp(1);
    w.Step();
    EXPECT_TRUE(kb.WasPressedThisFrame(KeyCode::E));
    EXPECT_TRUE(kb.WasReleasedThisFrame(KeyCode::E));
    EXPECT_FALSE(kb.IsPressed(KeyCode::E));
    // A touch has a single phase per frame, so unlike the key it spreads the two events: Began
    // now, Ended in the next frame.
    ASSERT_EQ(ts.touches().size(), 1u);
    EXPECT_EQ(ts.touches()[0].phase, TouchPhase::Began);
    w.Step();
    EXPECT_FALSE(kb.WasPressedThisFrame(KeyCode::E));
    ASSERT_EQ(ts.touches().size(), 1u);
    EXPECT_EQ(ts.touches()[0].phase, TouchPhase::Ended);
}

TEST(InputDevices, TheLastUsedGamepadIsCurrentAndUnplugKeepsPointersForTheFrame) {
    TestWorld w;
    InputSystem& in = InputSystem::Get();
    EXPECT_EQ(Gamepad::current(), nullptr);
    Gamepad& a = in.ConnectGamepad(10, "A");
    Gamepad& b = in.ConnectGamepad(11, "B");
    EXPECT_EQ(Gamepad::current(), &b) << "a newly plugged pad is current";
    // Using a pad makes it current, but only when the next step takes in the button.
    a.SetButton(GamepadButton::Start, true);
    w.Step();
    EXPECT_EQ(Gamepad::current(), &a);
    EXPECT_TRUE(a.start().wasPressedThisFrame());

    // The button is still down when the pad is unplugged. The reference stays readable until the
    // next step, so it must not be used after that.
    in.DisconnectGamepad(&a);
    EXPECT_EQ(Gamepad::current(), &b);
    EXPECT_TRUE(a.start().isPressed()) << "the unplugged pad is still readable this frame";
    in.DisconnectGamepad(&b);
    EXPECT_EQ(Gamepad::current(), nullptr);
    EXPECT_EQ(in.ConnectGamepad(12, "C").deviceId, 12);
    // A known device id returns the pad already there with its old name. Together with the two
    // unplugged pads being gone, that leaves one pad after the step.
    EXPECT_EQ(in.ConnectGamepad(12, "C again").name, "C") << "the same device id is not added twice";
    w.Step();
    EXPECT_EQ(Gamepad::all().size(), 1u);
}

TEST(ScriptedInput, BadScriptsAreRefusedWithWhereTheyWentWrong) {
    struct Case { const char* text; const char* message; };
    // Each message is a fragment looked for in the log, and steps are numbered from 1. 1e400 is
    // too large for a double. 4294967298 is 2^32 + 2 and would wrap round to frame 2 in 32 bits.
    // 2147483000 + 1000 goes past 2147483647, the largest 32-bit signed value.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({ "steps": [ { "frame": 1, "trigger": "right", "value": 1e400 } ] })", "not valid JSON"},
        {R"({ "frames": [] })", "needs a \"steps\" list"},
        {R"({ "steps": [ { "press": "Space" } ] })", "step 1: \"frame\" must be a whole number"},
        {R"({ "steps": [ { "frame": 1, "press": "Space" }, { "frame": 2, "press": "Spcae" } ] })", "step 2: unknown key \"Spcae\""},
        {R"({ "steps": [ { "frame": 1, "press": "gamepad/triangle" } ] })", "unknown gamepad button \"triangle\""},
        {R"({ "steps": [ { "frame": 1, "stick": "left", "value": [1] } ] })", "stick value must be [x, y]"},
        {R"({ "steps": [ { "frame": 1, "touch": "down", "id": 0 } ] })", "touch down needs a \"position\""},
        {R"({ "steps": [ { "frame": -2, "press": "A" } ] })", "must not be negative"},
        {R"({ "steps": [ { "frame": 1 } ] })", "the step does nothing"},
        {R"({ "steps": [ { "frame": 1, "press": "A", "stick": "left", "value": [0, 0] } ] })", "one step does one thing"},
        {R"({ "steps": [ { "frame": 1, "hold": "A", "frames": 0 } ] })", "\"frames\" must be a whole number of at least 1"},
        {R"({ "steps": [ { "frame": 4294967298, "press": "A" } ] })", "\"frame\" is past the last frame"},
        {R"({ "steps": [ { "frame": 2147483000, "hold": "A", "frames": 1000 } ] })", "\"frames\" holds past the last frame"},
    };
    for (const Case& c : cases) {
        // A fresh world and log for each case keep an earlier case's message or script from
        // satisfying these checks.
        TestWorld w;
        LogCapture log;
        EXPECT_FALSE(InputSystem::Get().SetScriptText(c.text, "bad.json")) << c.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "input script bad.json")) << c.text;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.text;
        // A refused script leaves nothing installed, even when its first steps were valid, as in
        // the case with the misspelt second key.
        EXPECT_EQ(InputSystem::Get().script(), nullptr);
    }
    TestWorld w;
    LogCapture log;
    EXPECT_FALSE(InputSystem::Get().LoadScript("/nonexistent/input.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/input.json: cannot be read"));
}

TEST(ScriptedInput, LoadsFromAFile) {
    testing_support::TempDir scratch;
    std::string path = scratch / "input_script_test.json";
    {
        // The stream lives in its own block so that it is flushed and closed before the script is
        // loaded from the same path.
        std::ofstream f(path);
        f << R"({ "steps": [ { "frame": 2, "press": "keyboard/LeftShift" } ] })";
    }
    TestWorld w;
    ASSERT_TRUE(InputSystem::Get().LoadScript(path));
    w.Step(2);
    EXPECT_TRUE(Keyboard::current()->WasPressedThisFrame(KeyCode::LeftShift));
    // The press is in frame 2, but its release falls in frame 3, and that counts as the script's
    // last frame.
    EXPECT_EQ(InputSystem::Get().script()->lastFrame(), 3);
}

TEST(InputDevices, ACodeFedPadCanBeMadeCurrentAtOnceAndCarryLargeStickValues) {
    TestWorld w;
    InputSystem& in = InputSystem::Get();
    Gamepad& real = in.ConnectGamepad(20, "Real");
    Gamepad& fed = in.ConnectGamepad(-1, "Fed");
    real.SetButton(GamepadButton::South, true);
    w.Step();
    ASSERT_EQ(Gamepad::current(), &real);
    // This takes effect without a step, unlike a button press, which had to wait for the frame
    // above.
    in.SetCurrentGamepad(&fed);
    EXPECT_EQ(Gamepad::current(), &fed);
    // This pad was built here and never connected through the input system.
    Gamepad stranger;
    in.SetCurrentGamepad(&stranger);
    EXPECT_EQ(Gamepad::current(), &fed) << "a pad the system does not own is ignored";

    // Only the fed pad has clamping turned off. The real pad's x is cut to 1.0 on its own axis;
    // scaling the whole stick (4.5, -3) to length 1 would have given about 0.83.
    fed.clampSticks = false;
    fed.SetRightStick({4.5f, -3});
    real.SetRightStick({4.5f, -3});
    w.Step();
    EXPECT_FLOAT_EQ(fed.rightStick().x, 4.5f);
    EXPECT_FLOAT_EQ(real.rightStick().x, 1.0f);
}
