// The controls page of the sample level's pause menu: a click on an action's button and
// then a key or mouse press binds it, live and stored; reset brings back the defaults; the
// wheel options store and apply; a help text names the bound key; and a binding outlives
// the run that made it.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "menus/MenuLevel.h"
#include "menus/Settings.h"
#include "player/input/InputManager.h"
#include "support/TempDir.h"

namespace {

using engine::KeyCode;
using engine::MouseButton;
using engine::Prefs;
using menus_test::MenuLevel;

// Looks among inactive children too, and gives an empty string when the button has no Text, so a
// missing label fails the comparison instead of crashing the test.
std::string ButtonText(engine::GameObject* button) {
    auto* t = button->GetComponentInChildren<engine::Text>(true);
    return t ? t->text : "";
}

// Each row runs one whole capture: ChangeKey opens it, one press ends it, and the same code must
// then be found in the live InputManager and in the stored setting, with its name on the button.
TEST_F(MenuLevel, CapturingAKeyOrAMouseButtonBindsItLiveAndStoresIt) {
    struct Row {
        const char* action;
        KeyCode key;            // pressed when not None
        int mouseButton;        // clicked when the key is None
        int code;
        const char* shown;
    };
    // Mouse buttons are stored as 323 plus the button's number: button 1 gives 324 and button 3
    // gives 326. Keys use their own code, such as 9 for Tab.
    const Row rows[] = {
        {"Jump", KeyCode::Tab, 0, 9, "Tab"},
        {"Punch", KeyCode::None, 1, 324, "Mouse1"},
        {"Slide", KeyCode::None, 3, 326, "Mouse3"},
    };
    game::ControlsOptions* page = OpenControls();
    ASSERT_TRUE(page);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.action);
        engine::GameObject* button = ActionButton(page, r.action);
        ASSERT_TRUE(button);
        page->ChangeKey(button);
        EXPECT_TRUE(om->dontUnpause);
        if (r.key != KeyCode::None) Tap(r.key);
        else Click(static_cast<MouseButton>(r.mouseButton));
        // An empty currentKey means that no capture is waiting, so the next row can open its own.
        EXPECT_FALSE(page->currentKey);
        EXPECT_EQ(page->inman->Key(r.action), r.code);
        EXPECT_EQ(game::settings::BindingFor(r.action)->setting.Get(), r.code);
        EXPECT_EQ(ButtonText(button), r.shown);
        world.Step();
        EXPECT_FALSE(om->dontUnpause) << "a frame after the capture, Escape closes the menu again";
    }
}

TEST_F(MenuLevel, AfterResumingTheNewKeyJumpsAndTheOldOneNoLonger) {
    game::ControlsOptions* page = OpenControls();
    page->ChangeKey(ActionButton(page, "Jump"));
    Tap(KeyCode::Tab);
    // Escape has to follow the finished capture, because dontUnpause holds the menu open during
    // one. The assert stops the test if the game is still paused, when no key could make the
    // player rise.
    Tap(KeyCode::Escape);
    ASSERT_FALSE(om->paused);
    world.Step(30);  // settle on the floor
    // Gives the peak height above the start over 30 frames; it begins at the start height, so the
    // result is never negative. The 60 frames that follow let the body land, so the next call
    // measures from the floor again.
    auto rise = [&](KeyCode key) {
        const float before = nm->transform()->position().y;
        float highest = before;
        Tap(key);
        for (int i = 0; i < 30; ++i) {
            world.Step();
            highest = std::max(highest, nm->transform()->position().y);
        }
        world.Step(60);
        return highest - before;
    };
    EXPECT_LT(rise(KeyCode::Space), 0.1f);
    EXPECT_GT(rise(KeyCode::Tab), 1.0f);
}

// The release of the click that opened the capture comes in the same pass; it must not bind.
TEST_F(MenuLevel, TheClickThatStartsACaptureIsNotTheKeyItBinds) {
    game::ControlsOptions* page = OpenControls();
    engine::GameObject* button = ActionButton(page, "Dodge");
    mouse->SetButton(MouseButton::Left, true);
    world.Step();
    mouse->SetButton(MouseButton::Left, false);
    // No step lies between the release and this call, so the next step meets the release with the
    // capture already open. The button must still be waiting after it, and F, code 102, is what
    // gets bound.
    page->ChangeKey(button);
    world.Step();
    EXPECT_EQ(page->currentKey.get(), button);
    Tap(KeyCode::F);
    EXPECT_EQ(page->inman->Key("Dodge"), 102);
}

// A held shift wins over the mouse press that ends the capture, and the left shift wins over the
// right: the stored code is 304, not that of the click.
TEST_F(MenuLevel, AMouseClickWithBothShiftsHeldBindsLeftShift) {
    game::ControlsOptions* page = OpenControls();
    kb->SetKey(KeyCode::RightShift, true);
    kb->SetKey(KeyCode::LeftShift, true);
    world.Step();  // the shifts' own presses pass before the capture starts
    page->ChangeKey(ActionButton(page, "Fire2"));
    Click(MouseButton::Left);
    EXPECT_EQ(page->inman->Key("Fire2"), 304);
}

TEST_F(MenuLevel, ResetBringsBackTheTwelveDefaultsAndLeavesTheArmKeyAlone) {
    game::ControlsOptions* page = OpenControls();
    // Four actions are moved to Tab first, so the reset has real changes to undo; the other
    // bindings are only checked to be at their defaults.
    for (const char* action : {"W", "Jump", "Fire1", "ChangeVariation"}) {
        page->ChangeKey(ActionButton(page, action));
        Tap(KeyCode::Tab);
    }
    // The arm key is written straight to the settings, as it is not among the twelve on the page.
    // Were the reset to erase it, the last check would read the fallback 0 instead of 121.
    Prefs::SetInt("KeyChangeFist", 121);
    page->ResetKeys();
    const char* shown[] = {"W", "S", "A", "D", "Space", "LeftShift", "LeftControl", "Mouse0", "Mouse1", "F", "Q", "E"};
    ASSERT_EQ(page->allTexts.size(), 12u);
    // One index ties three lists together: the page's texts, the bindings table and the names
    // above must keep the same order, or a label is compared with another action's key.
    for (size_t i = 0; i < 12; ++i) {
        const game::settings::Binding& b = game::settings::Bindings()[i];
        EXPECT_EQ(page->allTexts[i]->text, shown[i]) << b.action;
        EXPECT_EQ(page->inman->Key(b.action), b.setting.defaultValue) << b.action;
        EXPECT_EQ(b.setting.Get(), b.setting.defaultValue) << b.action;
    }
    EXPECT_EQ(Prefs::GetInt("KeyChangeFist", 0), 121);
}

TEST_F(MenuLevel, TheWheelOptionsStoreAndApplyAtOnce) {
    game::ControlsOptions* page = OpenControls();
    game::InputManager* inman = page->inman.get();
    struct Row {
        int index;
        bool weapons, variations;
    };
    // Index 0 means weapons only, 1 variations only and 2 both; 7, outside that range, also ends
    // with both on. Going from 1 to 0 flips both flags, so a call that changed nothing would be
    // noticed.
    for (const Row r : {Row{1, false, true}, Row{0, true, false}, Row{2, true, true}, Row{7, true, true}}) {
        page->ScrollVariations(r.index);
        EXPECT_EQ(inman->ScrWep, r.weapons) << r.index;
        EXPECT_EQ(inman->ScrVar, r.variations) << r.index;
        EXPECT_EQ(game::settings::ScrollWeapons.On(), r.weapons) << r.index;
        EXPECT_EQ(game::settings::ScrollVariations.On(), r.variations) << r.index;
    }
    page->ScrollOn(false);
    EXPECT_FALSE(inman->ScrOn);
    // The fallback of -1 tells a stored 0 from a setting that was never written.
    EXPECT_EQ(Prefs::GetInt("ScrOn", -1), 0);
    page->ScrollReverse(true);
    EXPECT_TRUE(inman->ScrRev);
    EXPECT_EQ(Prefs::GetInt("ScrRev", -1), 1);
}

TEST_F(MenuLevel, AHelpTextNamesTheBoundKeyAndBreaksLinesAtDollars) {
    struct Row {
        const char* input;
        const char* text2;
        const char* expected;
    };
    // The text is text1, the key's name and text2 joined, with each dollar turned into a line
    // break. Without an input, text2 is dropped and only text1 remains. The left button is spelled
    // out here, unlike the short Mouse1 style of the page's labels.
    const Row rows[] = {
        {"Jump", "$to jump", "Press Space\nto jump"},
        {"Fire1", " to fire", "Press Left Mouse Button to fire"},
        {"", " ignored", "Press "},
    };
    for (const Row& r : rows) {
        engine::GameObject* go = world.Make("Hint");
        // The object stays inactive until the fields are filled, because the text is composed on
        // activation; it is read right afterwards, without a step.
        go->SetActive(false);
        auto* text = go->AddComponent<engine::Text>();
        auto* binds = go->AddComponent<game::TextBinds>();
        binds->text1 = "Press ";
        binds->input = r.input;
        binds->text2 = r.text2;
        go->SetActive(true);
        EXPECT_EQ(text->text, r.expected) << r.input;
    }
}

// The fixture is built by hand, with SetUp called explicitly, because one test needs two runs in a
// row. The inner block ends the first run before the second is created.
TEST(ControlsPage, ABindingOutlivesTheRunThatMadeIt) {
    testing_support::TempDir dir;
    const std::string path = dir / "settings.json";
    {
        MenuLevel run;
        run.SetUp();
        Prefs::Open(path);
        game::ControlsOptions* page = run.OpenControls();
        page->ChangeKey(run.ActionButton(page, "Jump"));
        run.Tap(KeyCode::Tab);
        // The binding must be on disk before the second run opens the same path; the file is all
        // that the two runs share.
        ASSERT_TRUE(Prefs::Flush());
    }
    MenuLevel next;    // a fresh world starts from empty settings,
    Prefs::Open(path);  // and the game opens the player's file before the level loads
    next.SetUp();
    auto* inman = engine::FindObjectOfType<game::InputManager>();
    ASSERT_TRUE(inman);
    EXPECT_EQ(inman->Key("Jump"), 9);
    // Detaches the settings from the temporary file, so that later tests in the process do not go
    // on using it.
    Prefs::OpenInMemory();
}

}  // namespace
