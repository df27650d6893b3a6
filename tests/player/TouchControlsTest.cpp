// The on-screen touch controls resource: it loads by name, a finger on a button holds the
// gamepad control it stands for, and a drag on the look area turns into the look delta.
#include <gtest/gtest.h>
#include "engine/data/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/UiModule.h"
#include "player/input/KeyCode.h"
#include "player/input/NewInput.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using namespace game;
using engine::Vector2;

namespace {

struct TouchControls : ::testing::Test {
    testing_support::TestWorld world;
    engine::Touchscreen* screen = nullptr;
    void SetUp() override {
        NewInput::mouse_delta = Vector2::zero();
        engine::GameObject* tmpl = engine::Resources::LoadTemplate(object::MobileInputContainer);
        ASSERT_NE(tmpl, nullptr);
        engine::Instantiate(tmpl);
        engine::GameObject* events = world.Make("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::GamepadTouchInputModule>();
        screen = &engine::InputSystem::Get().ConnectTouchscreen();
        // The renderer's screen, which the UI follows every frame.
        engine::RenderSystem::Get().SetScreenSize(1920, 1080);
        engine::Engine::current().GetModule<engine::UiModule>().screenSize = {1920, 1080};
        world.Step();
    }
};

TEST_F(TouchControls, AFingerOnJumpHoldsTheSouthButton) {
    // The jump button sits 160 pixels in from the bottom-right corner.
    screen->TouchDown(1, {1920 - 160, 160});
    int first = -1;
    for (int frame = 0; frame < 4 && first < 0; ++frame) {
        world.Step();
        if (NewInput::GetKeyDown(key::Space)) first = frame;
    }
    ASSERT_GE(first, 0) << "the touch never pressed the button";
    world.Step();
    EXPECT_EQ(NewInput::GetKeyState(key::Space), 2);
    screen->TouchUp(1);
    world.Step(2);
    EXPECT_EQ(NewInput::GetKeyState(key::Space), 0);
}

TEST_F(TouchControls, ADragOnTheLookAreaLooks) {
    screen->TouchDown(2, {1500, 600});
    world.Step(2);
    screen->TouchMove(2, {1540, 600});
    world.Step();
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse X"), 10);
    world.Step();
    EXPECT_FLOAT_EQ(NewInput::GetAxis("Mouse X"), 0);
}

}  // namespace
