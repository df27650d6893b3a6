// The main menu as a player meets it: from the title screen through the difficulty choice
// and the level page into "Level 0-1" with keys only, with a gamepad only and by touch; the
// title popup that types itself in at the level's start; and the random-room entry.
#include <gtest/gtest.h>
#include <functional>
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "menus/LevelTitles.h"
#include "menus/OptionsManager.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace {

using engine::SceneManager;

struct MainMenu : ::testing::Test {
    testing_support::TestWorld world{1};
    void SetUp() override { ASSERT_NE(SceneManager::Get().LoadSceneNow(game::scene::MainMenu), nullptr); }
    std::string Scene() const { return SceneManager::Get().activeSceneName(); }
    engine::GameObject* Selected() const {
        auto* es = engine::EventSystem::current();
        return es ? es->currentSelectedGameObject() : nullptr;
    }
    // Waits for the level and its title: the popup types the layer line, then the name.
    void ExpectLevelWithTitle() {
        ASSERT_TRUE(world.StepUntil([&] { return Scene() == game::scene::Level0_1; }, 120));
        auto* popup = engine::FindObjectOfType<game::LevelNamePopup>();
        ASSERT_TRUE(popup);
        ASSERT_TRUE(world.StepUntil([&] { return popup->activated; }, 30)) << "the popup starts with the level";
        ASSERT_FALSE(popup->layerText.empty());
        world.Step(3);
        const std::string partial = popup->layerText[1]->text;
        EXPECT_LT(partial.size(), popup->layerString.size()) << "typed a character a frame";
        EXPECT_EQ(partial, popup->layerString.substr(0, partial.size()));
        ASSERT_TRUE(world.StepUntil([&] { return popup->nameText[1]->text == popup->nameString; }, 300));
        EXPECT_EQ(popup->nameString, "INTO THE FIRE");
        ASSERT_TRUE(world.StepUntil([&] { return popup->fadingOut; }, 400)) << "and fades after 3 s";
        world.StepSeconds(1.2f);
        EXPECT_FALSE(popup->fadingOut);
        EXPECT_EQ(popup->nameText[1]->color.a, 0);
    }
};

TEST_F(MainMenu, KeysAloneChooseADifficultyAndPlayTheFirstLevel) {
    engine::Keyboard& kb = engine::InputSystem::Get().ConnectKeyboard();
    auto tap = [&](engine::KeyCode k) {
        kb.SetKey(k, true);
        world.Step();
        kb.SetKey(k, false);
        world.Step(2);
    };
    world.Step();
    ASSERT_TRUE(Selected());
    EXPECT_EQ(Selected()->name(), "Start") << "the title's first entry is selected";
    tap(engine::KeyCode::UpArrow);
    EXPECT_EQ(Selected()->name(), "Level Select");
    tap(engine::KeyCode::Return);
    tap(engine::KeyCode::DownArrow);  // the difficulty page's first button
    EXPECT_EQ(Selected()->name(), "Difficulty 0");
    tap(engine::KeyCode::RightArrow);
    tap(engine::KeyCode::DownArrow);
    EXPECT_EQ(Selected()->name(), "Difficulty 4");
    tap(engine::KeyCode::Return);
    EXPECT_EQ(engine::Prefs::GetInt("Diff", -1), 4);
    tap(engine::KeyCode::DownArrow);  // the level page's first panel
    ASSERT_TRUE(Selected());
    EXPECT_EQ(Selected()->name(), "Level 0-1");
    tap(engine::KeyCode::Return);
    ExpectLevelWithTitle();
}

TEST_F(MainMenu, AGamepadAloneDoesTheSame) {
    engine::Gamepad& pad = engine::InputSystem::Get().ConnectGamepad();
    auto tap = [&](engine::GamepadButton b) {
        pad.SetButton(b, true);
        world.Step();
        pad.SetButton(b, false);
        world.Step(2);
    };
    tap(engine::GamepadButton::DpadUp);
    EXPECT_EQ(Selected()->name(), "Level Select");
    tap(engine::GamepadButton::South);
    tap(engine::GamepadButton::DpadDown);
    tap(engine::GamepadButton::DpadRight);
    tap(engine::GamepadButton::DpadRight);
    EXPECT_EQ(Selected()->name(), "Difficulty 2");
    tap(engine::GamepadButton::South);
    EXPECT_EQ(engine::Prefs::GetInt("Diff", -1), 2);
    tap(engine::GamepadButton::Start);  // back a page ("Cancel"), and in again
    auto* om = engine::GameObject::FindWithTag(game::tag::RoomManager)->GetComponent<game::OptionsManager>();
    ASSERT_TRUE(om->difficultySelect->activeSelf());
    tap(engine::GamepadButton::DpadDown);
    tap(engine::GamepadButton::South);
    ASSERT_TRUE(om->levelSelect->activeSelf());
    tap(engine::GamepadButton::DpadDown);
    EXPECT_EQ(Selected()->name(), "Level 0-1");
    tap(engine::GamepadButton::South);
    ExpectLevelWithTitle();
}

TEST_F(MainMenu, ATouchOnAnEntryPressesIt) {
    engine::Touchscreen& touch = engine::InputSystem::Get().ConnectTouchscreen();
    world.Step(2);  // the input module hands over to touch after its first frame
    engine::GameObject* random = nullptr;
    for (auto* b : engine::FindObjectsOfType<engine::Button>())
        if (b->gameObject()->name() == "Random Rooms") random = b->gameObject();
    ASSERT_TRUE(random);
    // Where the entry is on the screen.
    auto* canvas = engine::Canvas::Of(*random->GetComponent<engine::RectTransform>());
    const engine::Vector2 at = canvas->CanvasToScreen(random->GetComponent<engine::RectTransform>()->CanvasRect().center());
    touch.TouchDown(0, at);
    world.Step();
    touch.TouchUp(0, at);
    world.Step();
    ASSERT_TRUE(world.StepUntil([&] { return Scene() == game::scene::RandomRooms; }, 120));
}

}  // namespace
