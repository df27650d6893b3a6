// The options pages of the sample level: each handler stores its setting and changes the
// live game at once, every page shows the stored values when it wakes, and the small rules
// of the pages (frame-rate caps, the resolution list, the major-assist confirmation, the
// middle-position jump, the frame counter).
#include <gtest/gtest.h>
#include <functional>
#include "engine/audio/AudioListener.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "menus/AssistOptions.h"
#include "menus/FpsCounter.h"
#include "menus/GraphicsOptions.h"
#include "menus/HUDOptions.h"
#include "menus/MenuLevel.h"
#include "menus/OptionsMenuToManager.h"
#include "player/AssistController.h"
#include "progress/hud/Crosshair.h"
#include "progress/hud/HudController.h"

namespace {

using engine::Prefs;
using menus_test::MenuLevel;

// Leaves the level paused with the options menu open. The general page's component is looked up
// before that, since it is already there while the menu is closed.
struct Options : MenuLevel {
    game::OptionsMenuToManager* general = nullptr;
    void SetUp() override {
        MenuLevel::SetUp();
        general = engine::FindObjectOfType<game::OptionsMenuToManager>();
        ASSERT_TRUE(general);
        // The pause menu comes first and the options open from it, the same order a player
        // follows.
        Tap(engine::KeyCode::Escape);
        om->OpenOptions();
        world.Step();
    }
    // Opens a page by its tab, as a click would.
    template <class Page>
    Page* Open(const char* tab) {
        // The tab is looked up directly under the options menu. A wrong name gives null, which the
        // tests catch with an assertion before using the page.
        engine::Transform* t = om->optionsMenu->transform()->Find(tab);
        if (!t) return nullptr;
        t->GetComponent<engine::Button>()->Press();
        // The page's component wakes and reads its settings during this frame.
        world.Step();
        return engine::FindObjectOfType<Page>();
    }
};

TEST_F(Options, EachHandlerStoresItsSettingAndChangesTheGameAtOnce) {
    // The pages are opened in turn only to wake them and keep their pointers; the rows below call
    // the handlers directly, whichever page is showing.
    auto* graphics = Open<game::GraphicsOptions>("Graphics Tab");
    auto* hud = Open<game::HUDOptions>("HUD Tab");
    auto* assists = Open<game::AssistOptions>("Assists Tab");
    ASSERT_TRUE(graphics && hud && assists);
    auto* asscon = engine::GameObject::FindWithTag(game::tag::RoomManager)->GetComponent<game::AssistController>();
    auto* crosshair = cc->GetComponentInChildren<game::Crosshair>(true);
    game::HudController* classic = nullptr;
    // The search includes inactive objects. There is more than one kind of HUD controller, and the
    // classic one is the one without altHud.
    for (auto* h : engine::FindObjectsOfType<game::HudController>(true))
        if (!h->altHud) classic = h;
    ASSERT_TRUE(asscon && crosshair && classic);

    // The change is held as a function so that it runs inside the loop, right before its own two
    // checks, and not while the table is being built.
    struct Row {
        const char* what;
        std::function<void()> change;
        std::function<bool()> stored;
        std::function<bool()> live;
    };
    // The stored and the live value can differ in scale. Volume 50 is kept as 0.5 and gore 30 as
    // 3000, but opacity 20 and speed 50 are stored as they are and only become 0.2 and 0.5 in the
    // game, and cap 3 is stored as an index that means 60 frames a second. The HUD rows look at z
    // positions because these parts are hidden by moving them away, not by switching them off. All
    // rows share one level, and nothing is reset between them.
    const Row rows[] = {
        {"look sensitivity", [&] { general->MouseSensitivity(30); }, [] { return Prefs::GetFloat("MoSe") == 30; },
         [&] { return om->mouseSensitivity == 30; }},
        {"field of view", [&] { general->FieldOfView(90); }, [] { return Prefs::GetFloat("FOV") == 90; },
         [&] { return cc->defaultFov == 90 && cc->cam->fieldOfView == 90; }},
        {"master volume", [&] { general->MasterVolume(50); }, [] { return Prefs::GetFloat("MaVo") == 0.5f; },
         [] { return engine::AudioListener::volume == 0.5f; }},
        {"gore limit", [&] { general->maxGore(30); }, [] { return Prefs::GetFloat("MaGo") == 3000; },
         [&] { return om->maxGore == 3000; }},
        {"simplify enemies", [&] { general->SimplifyEnemies(true); }, [] { return Prefs::GetInt("SiEn") == 1; },
         [&] { return om->simplifyEnemies && general->simplifiedDistanceSlider->transform()->parent()->gameObject()->activeSelf(); }},
        {"reverse look", [&] { general->ReverseMouseY(true); }, [] { return Prefs::GetInt("RevMouY") == 1; },
         [&] { return cc->reverseY; }},
        {"frame-rate cap", [&] { general->FrameRateLimiter(3); }, [] { return Prefs::GetInt("FraRatLim") == 3; },
         [] { return engine::Screen::targetFrameRate() == 60; }},
        {"pixelization", [&] { graphics->Pixelization(1); }, [] { return Prefs::GetInt("Pix") == 1; },
         [&] { return cc->mainTargetMaterial && cc->mainTargetMaterial->width() == 1280 && cc->pixeled; }},
        {"crosshair colour", [&] { hud->CrossHairColor(4); }, [] { return Prefs::GetInt("CroCol") == 4; },
         [&] { return crosshair->mainch->color == engine::Color::red(); }},
        {"background opacity", [&] { hud->BgOpacity(20); }, [] { return Prefs::GetFloat("BgOpa") == 20; },
         [&] { return classic->hudBackgrounds[0]->color.a == 0.2f; }},
        {"HUD type", [&] { hud->HudType(0); }, [] { return Prefs::GetInt("AltHud") == 0; },
         [&] { return classic->gunCanvas->transform()->localPosition().z == -100; }},
        {"style meter", [&] { hud->StyleMeter(false); }, [] { return Prefs::GetInt("StyMet") == 0; },
         [&] { return classic->styleMeter && classic->styleMeter->transform()->localPosition().z == -9999; }},
        {"game speed", [&] { assists->GameSpeed(50); }, [] { return Prefs::GetFloat("GamSpe") == 50; },
         [&] { return asscon->gameSpeed == 0.5f; }},
        {"infinite stamina", [&] { assists->InfiniteStamina(true); }, [] { return Prefs::GetInt("InfSta") == 1; },
         [&] { return asscon->infiniteStamina; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // No step follows the change, so a handler that left its work to the next frame would
        // fail.
        r.change();
        EXPECT_TRUE(r.stored());
        EXPECT_TRUE(r.live());
    }
}

// The level is a plain object here and not the test's fixture, because a fixture would run SetUp
// before the body could store anything. The preferences must go in between building the object and
// calling SetUp, which loads the scene and wakes the general page.
TEST(OptionsPages, EveryPageShowsTheStoredValuesWhenItWakes) {
    MenuLevel level;
    Prefs::SetFloat("MoSe", 30);
    Prefs::SetFloat("MaGo", 3000);
    Prefs::SetInt("HoldPos", 2);
    Prefs::SetInt("BlOn", 0);
    Prefs::SetInt("CroCol", 6);
    Prefs::SetInt("WeaIco", 0);
    Prefs::SetInt("Pix", 1);
    Prefs::SetFloat("DamTak", 150);
    level.SetUp();
    auto* general = engine::FindObjectOfType<game::OptionsMenuToManager>();
    ASSERT_TRUE(general);
    EXPECT_FLOAT_EQ(general->mouseSensitivitySlider->value(), 30);
    EXPECT_FLOAT_EQ(level.om->mouseSensitivity, 30);
    EXPECT_FLOAT_EQ(general->maxGoreSlider->value(), 30) << "the gore slider shows hundreds";
    EXPECT_EQ(general->weaponPosDropdown->value(), 2);
    EXPECT_FALSE(general->bloodAndGore->isOn());
    EXPECT_FLOAT_EQ(general->fovSlider->value(), 105) << "a field of view never stored reads its default";

    // The general page could be read straight after loading, but the other pages wake only when
    // their tab is pressed, and for that the options menu has to be open.
    level.Tap(engine::KeyCode::Escape);
    level.om->OpenOptions();
    level.world.Step();
    auto open = [&](const char* tab) {
        level.om->optionsMenu->transform()->Find(tab)->GetComponent<engine::Button>()->Press();
        level.world.Step();
    };
    open("HUD Tab");
    // Looked up only after its tab was pressed, as are the other pages below.
    auto* hud = engine::FindObjectOfType<game::HUDOptions>();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->crossHairColor->value(), 6);
    EXPECT_FALSE(hud->weaponIcon->isOn());
    // Nothing was stored for this icon, so on is its default, beside the weapon icon that was
    // stored as off.
    EXPECT_TRUE(hud->armIcon->isOn());
    open("Graphics Tab");
    auto* graphics = engine::FindObjectOfType<game::GraphicsOptions>();
    ASSERT_TRUE(graphics);
    EXPECT_EQ(graphics->pixelization->value(), 1);
    EXPECT_EQ(graphics->vertexWarping->value(), 2) << "default";
    open("Assists Tab");
    auto* assists = engine::FindObjectOfType<game::AssistOptions>();
    ASSERT_TRUE(assists);
    EXPECT_FLOAT_EQ(assists->damageTaken->value(), 150);
    EXPECT_TRUE(assists->majorBlocker->activeSelf()) << "major assists are off";
}

// Follows the switch through all the places that hold it: the toggle, the popup, the preference
// and the assist controller. Until the confirmation, only the popup may change.
TEST_F(Options, MajorAssistsNeedTheConfirmation) {
    auto* assists = Open<game::AssistOptions>("Assists Tab");
    ASSERT_TRUE(assists);
    auto* asscon = engine::GameObject::FindWithTag(game::tag::RoomManager)->GetComponent<game::AssistController>();
    assists->majorEnable->SetIsOn(true);  // the click, whose handler asks first
    EXPECT_TRUE(assists->majorPopup->activeSelf());
    // The handler puts the toggle back to off, so it does not claim a setting that has not been
    // confirmed.
    EXPECT_FALSE(assists->majorEnable->isOn());
    EXPECT_EQ(Prefs::GetInt("MajAss", 0), 0);
    EXPECT_FALSE(asscon->majorEnabled);
    // Stands for pressing the popup's confirmation. It stores the choice, tells the controller,
    // turns the toggle on and lifts the blocker.
    assists->MajorEnable();
    EXPECT_EQ(Prefs::GetInt("MajAss", 0), 1);
    EXPECT_TRUE(asscon->majorEnabled);
    EXPECT_TRUE(assists->majorEnable->isOn());
    EXPECT_FALSE(assists->majorBlocker->activeSelf());
    assists->majorEnable->SetIsOn(false);  // off needs no confirmation
    // The fallback is 1 here, so the test passes only if a 0 was really written.
    EXPECT_EQ(Prefs::GetInt("MajAss", 1), 0);
    EXPECT_FALSE(asscon->majorEnabled);
}

// The jump needs both settings at once, weapon position 1 and HUD type 2. Taking away either one
// ends it, so both handlers have to work it out again.
TEST_F(Options, TheMiddleWeaponPositionWithAnAlternativeHudGivesTheOldJump) {
    auto* hud = Open<game::HUDOptions>("HUD Tab");
    ASSERT_TRUE(hud);
    hud->HudType(2);
    general->WeaponPosition(1);
    EXPECT_TRUE(nm->quakeJump);
    general->WeaponPosition(0);
    EXPECT_FALSE(nm->quakeJump);
    // Brings the jump's conditions back, so that the change of HUD type on its own has something
    // to switch off.
    general->WeaponPosition(1);
    hud->HudType(1);
    EXPECT_FALSE(nm->quakeJump);
}

TEST(OptionsRules, FrameRateCapsByChoice) {
    // The choices run from 0 to 7. An index outside that range, such as 8 or -1, gives 0, which is
    // not the same as the -1 of choice 0.
    const std::pair<int, int> rows[] = {{0, -1}, {1, 120}, {2, 30}, {3, 60}, {4, 120}, {5, 144}, {6, 240}, {7, 288}, {8, 0}, {-1, 0}};
    for (auto [index, fps] : rows) EXPECT_EQ(game::OptionsMenuToManager::FrameRateFor(index, 60), fps) << index;
}

TEST(OptionsRules, TheResolutionListKeepsTheFirstModeOfEachSize) {
    std::vector<engine::Resolution> list;
    std::vector<std::string> texts;
    const std::vector<engine::Resolution> modes = {{1280, 720, 60}, {1920, 1080, 60}, {1920, 1080, 144}, {2560, 1440, 60}};
    // The four modes have three sizes, so 1920 x 1080 is listed once, at index 1. The current mode
    // runs at 144 but is matched by size alone, so that index is returned even though the entry
    // kept is the 60 one.
    EXPECT_EQ(game::OptionsMenuToManager::ListResolutions(modes, {1920, 1080, 144}, list, texts), 1);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "1920 x 1080");
    EXPECT_EQ(list[1].refreshRate, 60) << "the first one met";
    // A current size that is not among the modes falls back to the first entry.
    EXPECT_EQ(game::OptionsMenuToManager::ListResolutions(modes, {800, 600, 60}, list, texts), 0);
}

TEST(OptionsRules, TheFrameCounterHidesAOneFrameJitter) {
    testing_support::TestWorld world;
    auto* text = world.MakeWith<engine::Text>("FPS");
    auto* fps = text->gameObject()->AddComponent<game::FpsCounter>();
    fps->target = text;
    world.Step(1, 1.0f / 60);
    const std::string first = text->text;
    // The frame times alternate between 1/59 and 1/60 of a second, so no new rate lasts for two
    // frames and the text must not move.
    for (int i = 0; i < 6; ++i) {
        world.Step(1, i % 2 ? 1.0f / 60 : 1.0f / 59);
        EXPECT_EQ(text->text, first);
    }
    // Two frames at the same new rate are enough to change the text. The fraction is cut off, so
    // 69.5 shows as 69, and the half leaves room for float error in the division.
    world.Step(1, 1.0f / 69.5f);
    world.Step(1, 1.0f / 69.5f);
    EXPECT_EQ(text->text, "FPS: 69 (nice)");
}

}  // namespace
