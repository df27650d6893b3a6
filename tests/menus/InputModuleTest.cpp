// The game's UI input module, the touch list and the particle switch, and where the on-screen
// touch controls load.
#include <gtest/gtest.h>
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "menus/OptionsManager.h"
#include "menus/OptionsMenuToManager.h"
#include "player/InputDebug.h"
#include "player/MobileRuntimeParticleController.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace {

using engine::Prefs;

// No mouse position is ever set here, so the button that gets pressed depends on the point the
// module picks for a locked cursor. The scene change is the only evidence of the click.
TEST(UiInputModule, AClickWhileTheCursorIsHeldForLookingPointsAtTheCentre) {
    testing_support::TestWorld world;
    ASSERT_NE(engine::SceneManager::Get().LoadSceneNow(game::scene::MainMenu), nullptr);
    engine::Mouse& mouse = engine::InputSystem::Get().ConnectMouse();
    world.Step(2);
    // The lock is set before the button goes down and lifted only after it is up again, so the
    // whole click happens under it.
    engine::Screen::SetCursorLockState(engine::CursorLockMode::Locked);
    mouse.SetButton(engine::MouseButton::Left, true);
    world.Step();
    mouse.SetButton(engine::MouseButton::Left, false);
    world.Step(2);
    engine::Screen::SetCursorLockState(engine::CursorLockMode::None);
    EXPECT_TRUE(world.StepUntil([] { return engine::SceneManager::Get().activeSceneName() == game::scene::Level0_1; }, 60))
        << "the entry under the centre, START, was pressed";
}

TEST(UiInputModule, TheTouchListNamesEachTouch) {
    testing_support::TestWorld world;
    engine::Touchscreen& touch = engine::InputSystem::Get().ConnectTouchscreen();
    auto* text = world.MakeWith<engine::Text>("Debug");
    text->gameObject()->AddComponent<game::InputDebug>();
    world.Step();
    EXPECT_EQ(text->text, "TOUCH COUNT: 0");
    // The ids 3 and 5 are neither consecutive nor counted from 0, so a list that printed its own
    // index in place of the touch's id would fail. The whole and half coordinates together pin the
    // format to one decimal.
    touch.TouchDown(3, {10, 20});
    touch.TouchDown(5, {300.5f, 40});
    world.Step();
    EXPECT_EQ(text->text, "TOUCH COUNT: 2\nID:3POS:(10.0, 20.0)\nID:5POS:(300.5, 40.0)");
}

TEST(ParticleSwitch, SwitchedOffItStopsAndClearsEveryEffectAndTheMenusOneStoresTheChoice) {
    testing_support::TestWorld world;
    auto* fx = world.MakeWith<engine::ParticleSystem>("Effect");
    fx->Play();
    world.Step(10);
    fx->Emit(20);
    // Without live particles at this point, the zero count expected below would prove nothing.
    ASSERT_GT(fx->particleCount(), 0);
    Prefs::SetInt("VESPRANTO_USE_PARTICLES", 0);
    world.MakeWith<game::MobileRuntimeParticleController>("Camera");
    world.Step();
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isEmitting());
    // The controller has already run a frame by now, so a single sweep when it starts would miss
    // this effect.
    auto* late = world.MakeWith<engine::ParticleSystem>("Spawned Later");
    late->Play();
    world.Step();
    EXPECT_EQ(late->particleCount(), 0) << "an effect spawned later is stopped in its first frame";

    auto* toggle = world.MakeWith<engine::Toggle>("Particles Toggle");
    auto* menu = toggle->gameObject()->AddComponent<game::MobileRuntimeParticleController>();
    menu->menu = true;
    world.Step();
    // The preference still holds the 0 written in the first half of the test.
    EXPECT_FALSE(toggle->isOn()) << "the toggle shows the stored choice";
    menu->SetState(true);
    world.Step();
    // The fallback of -1 keeps a missing key from passing as a stored choice.
    EXPECT_EQ(Prefs::GetInt("VESPRANTO_USE_PARTICLES", -1), 1);
}

TEST(TouchControls, LoadWhereATouchScreenIsOrThePlayerChoseThem) {
    testing_support::TestWorld world;
    struct Row {
        int stored;  // -1: never stored
        bool touchscreen;
        const char* scene;
        bool wanted;
    };
    // With nothing stored, the touch screen decides. A stored 1 or 0 overrules it both ways, and
    // the main menu refuses the controls even when both speak for them.
    const Row rows[] = {{-1, false, "Level 0-1", false}, {-1, true, "Level 0-1", true}, {1, false, "Level 0-1", true},
                        {0, true, "Level 0-1", false},   {1, true, "Main Menu", false}};
    for (const Row& r : rows) {
        // Each row starts without the last row's choice, so -1 really means never stored; the
        // device is likewise connected or disconnected anew.
        Prefs::DeleteAll();
        if (r.stored >= 0) Prefs::SetInt("use_touch", r.stored);
        if (r.touchscreen) engine::InputSystem::Get().ConnectTouchscreen();
        else engine::InputSystem::Get().DisconnectTouchscreen();
        EXPECT_EQ(game::OptionsMenuToManager::TouchControlsWanted(r.scene), r.wanted)
            << "stored " << r.stored << (r.touchscreen ? ", touch screen" : ", no touch screen") << ", " << r.scene;
    }
}

}  // namespace
