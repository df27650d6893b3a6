// The in-game HUD of the player template in the sample level: the layouts the HUD type
// setting picks and the parts the HUD settings hide, the health and hard-damage bars, the
// stamina meter, and the crosshair's types, colours and circles.
#include <gtest/gtest.h>
#include "engine/data/DataLibrary.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "hud/HudLevel.h"
#include "menus/HUDOptions.h"
#include "player/StaminaMeter.h"
#include "progress/hud/Crosshair.h"
#include "progress/hud/HealthBar.h"

namespace {

using engine::Prefs;
using hud_test::HudLevel;

// Every row gets its own HudLevel, and the setting is stored before Load because the HUD starts
// with what is stored at that moment.
TEST(HudLayouts, TheHudTypeSettingShowsOneLayout) {
    struct Row {
        int altHud;
        float gunCanvasZ;
        bool colour, colourless;
    };
    // Value 1 keeps the gun canvas at z 1 with both alternative bodies off. Values 2 and 3 push
    // the canvas back to -100 and switch on the coloured or the colourless body, and 0 does the
    // same to the canvas but switches on neither.
    const Row rows[] = {{1, 1, false, false}, {2, -100, true, false}, {3, -100, false, true}, {0, -100, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.altHud);
        HudLevel level;
        Prefs::SetInt("AltHud", r.altHud);
        level.Load();
        // With alt false, Controller doesn't look at the colorless flag and returns the first
        // classic controller. Only the two alternative ones are told apart by it.
        game::HudController* classic = level.Controller(false);
        game::HudController* colour = level.Controller(true, false);
        game::HudController* grey = level.Controller(true, true);
        ASSERT_TRUE(classic && colour && grey);
        ASSERT_TRUE(classic->gunCanvas);
        EXPECT_FLOAT_EQ(classic->gunCanvas->transform()->localPosition().z, r.gunCanvasZ);
        EXPECT_EQ(colour->altHudObj->activeSelf(), r.colour);
        EXPECT_EQ(grey->altHudObj->activeSelf(), r.colourless);
    }
}

TEST(HudLayouts, AHiddenWeaponIconIsOutOfViewFromTheStartAndTheToggleBringsItBack) {
    HudLevel level;
    Prefs::SetInt("WeaIco", 0);
    // The opacity is stored as a percentage, so 80 has to arrive as an alpha of 0.8 on the
    // backgrounds.
    Prefs::SetFloat("BgOpa", 80);
    level.Load();
    game::HudController* classic = level.Controller(false);
    game::HudController* colour = level.Controller(true, false);
    ASSERT_TRUE(classic && classic->weaponIcon && colour && colour->weaponIcon);
    // The two layouts hide the icon in different ways: the classic one moves it to z -9999, the
    // alternative one deactivates its object. Each therefore needs its own check, here and after
    // the toggle.
    EXPECT_FLOAT_EQ(classic->weaponIcon->transform()->localPosition().z, -9999);
    EXPECT_FALSE(colour->weaponIcon->activeSelf());
    ASSERT_FALSE(classic->hudBackgrounds.empty());
    EXPECT_FLOAT_EQ(classic->hudBackgrounds[0]->color.a, 0.8f) << "the stored opacity";

    auto* page = level.world.MakeWith<game::HUDOptions>("HUD Options");
    // The page is called after the level has loaded, so the toggle must reach the controllers
    // already in the scene as well as store the setting.
    page->WeaponIcon(true);
    EXPECT_FLOAT_EQ(classic->weaponIcon->transform()->localPosition().z, 45);
    EXPECT_TRUE(colour->weaponIcon->activeSelf());
    // The default of -1 differs from both stored states, so a missing key can't pass for a written
    // 1.
    EXPECT_EQ(Prefs::GetInt("WeaIco", -1), 1);
}

TEST_F(HudLevel, ALossShowsAtOnceWithATrailingAfterImageAndAHealCountsUp) {
    Load();
    auto* bar = Find<game::HealthBar>("GunCanvas/Health");
    ASSERT_TRUE(bar);
    // The displayed health needs time to count up to 100. The assert below stops the test if it
    // hasn't, since the numbers that follow all start from a full bar.
    world.StepSeconds(1);
    ASSERT_FLOAT_EQ(bar->hp, 100);
    nm->SetEnabled(false);  // the body holds still: the bars follow the values set here
    engine::Slider* shown = bar->hpSliders.at(0).get();
    engine::Slider* after = bar->afterImageSliders.at(0).get();

    nm->hp = 40;
    world.Step();
    EXPECT_FLOAT_EQ(shown->value(), 40) << "a loss shows at once";
    EXPECT_GT(after->value(), 90) << "the after-image starts where the health was";
    world.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(after->value(), 40) << "and trails down to it";

    // Both sliders stand at 40 here. At 1/60 s per frame the first frame of the heal adds (60 × 5
    // + 5) / 60, about 5, so the bar reads about 45, inside the range checked below.
    nm->hp = 100;
    world.Step();
    EXPECT_GT(shown->value(), 40);
    EXPECT_LT(shown->value(), 60) << "a heal counts up";
    EXPECT_FLOAT_EQ(after->value(), shown->value()) << "an after-image below the health jumps up";
    // The speed shrinks with the gap, and the constant 5 is what lets the count finish instead of
    // only nearing 100. From 40 it takes about 0.82 s, so 0.85 s on top of the frame already
    // stepped is just enough.
    world.StepSeconds(0.85f);
    EXPECT_FLOAT_EQ(shown->value(), 100) << "within a second: (gap × 5 + 5) per second from 40";
    EXPECT_EQ(bar->hpText->text, "100");
}

TEST_F(HudLevel, TheHealthNumberTurnsYellowThenRedAndTheHardDamageBarFollows) {
    Load();
    auto* bar = Find<game::HealthBar>("GunCanvas/Health");
    ASSERT_TRUE(bar && bar->hpText && bar->antiHpSlider);
    world.StepSeconds(1);  // the number has counted up to full; every row below is a loss
    nm->SetEnabled(false);  // the body holds still: the bars follow the values set here
    // The pairs sit on both sides of each limit: 51 is still white and 50 yellow, 31 still yellow
    // and 30 red. Keep the rows in falling order, because a rise would count up over several
    // frames and the text would not match after a single step.
    const std::pair<int, engine::Color> rows[] = {
        {100, engine::Color::white()}, {51, engine::Color::white()}, {50, engine::Color::yellow()},
        {31, engine::Color::yellow()}, {30, engine::Color::red()}, {1, engine::Color::red()}};
    for (auto [health, colour] : rows) {
        nm->hp = health;
        world.Step();
        EXPECT_EQ(bar->hpText->text, std::to_string(health));
        EXPECT_TRUE(bar->hpText->color == colour) << "health " << health;
    }
    // With 40 hard damage, 60 is the most health that fits under 100. The hard-damage bar is given
    // a second to settle before its value is compared.
    nm->hp = 60;
    nm->antiHp = 40;
    world.StepSeconds(1);
    EXPECT_NEAR(bar->antiHpSlider->value(), 40, 0.01f);
}

TEST_F(HudLevel, TheColourlessHudShowsTheCapThatHardDamageLeaves) {
    Prefs::SetInt("AltHud", 3);
    Load();
    auto* cap = Find<game::HealthBar>("Colorless HUD Body/Health/Cap Text");
    ASSERT_TRUE(cap && cap->hpText);
    nm->antiHp = 25;
    // Unlike in the bar tests the player stays enabled, so the long cooldown keeps the 25 from
    // shrinking during the second stepped below. The cap is then 100 - 25 = 75.
    nm->antiHpCooldown = 100;
    world.StepSeconds(1);
    EXPECT_EQ(cap->hpText->text, "/75");
}

TEST_F(HudLevel, TheStaminaBarFillsSlowlyAtStartDrainsAtOnceAndFlashes) {
    Prefs::SetInt("AltHud", 2);  // the colour layout carries the number meter as well
    Load();
    auto* bar = Find<game::StaminaMeter>("GunCanvas/Stamina");
    auto* number = Find<game::StaminaMeter>("Alternative HUD Body/Stamina Text");
    ASSERT_TRUE(bar && number && bar->stm && bar->staminaBar && bar->staminaFlash);
    // The intro fill: 10 per second plus 5 per unit of gap.
    world.StepUntil([&] { return !bar->intro; }, 600);
    // Full is three dashes of 100 each. The wait above gives up after 600 frames without failing,
    // so this check is what catches an intro that never ends.
    EXPECT_FLOAT_EQ(bar->stamina, 300);
    EXPECT_TRUE(bar->full);
    // The alpha has faded for exactly one frame from 1, which holds only because the wait stops on
    // the frame the intro ends. Another step before this line would break the comparison.
    EXPECT_FLOAT_EQ(bar->staminaFlash->color.a, 1 - 1.0f / 60) << "a full bar flashes white, fading";

    nm->SetEnabled(false);  // no refill while the meter follows the values set here
    nm->boostCharge = 100;  // two dashes from full
    world.StepSeconds(0.25f);
    EXPECT_NEAR(bar->stamina, 100, 1) << "a dash drains at up to 2,525 per second";
    // At exactly 100 the bar already has its empty colour while the number is still white. The
    // number shows charge divided by 100 with two decimals, so 100 reads "1.00", and it is red
    // once the charge is 0.
    EXPECT_TRUE(bar->staminaBar->color == bar->emptyColor);
    EXPECT_EQ(number->stmText->text, "1.00");
    EXPECT_TRUE(number->stmText->color == engine::Color::white());
    nm->boostCharge = 0;
    world.StepSeconds(0.25f);
    EXPECT_TRUE(number->stmText->color == engine::Color::red()) << "below one dash";

    // The stamina-fail sound the body spawns makes every meter flash red.
    std::vector<std::string> errors;
    // The body is disabled and can't fail a dash itself, so the test spawns the template directly
    // to set off the flash.
    engine::GameObject* failSound = engine::DataLibrary::Get().GetTemplate("hud/StaminaFail", errors);
    ASSERT_TRUE(failSound);
    engine::Instantiate(failSound);
    world.Step();
    EXPECT_NEAR(bar->staminaFlash->color.r, 1, 1e-6);
    EXPECT_NEAR(bar->staminaFlash->color.g, 0, 1e-6);
    // The flash may already have faded for a frame, so the alpha is only required to be close to
    // 1.
    EXPECT_GT(bar->staminaFlash->color.a, 0.9f);
    // This is a copy, so the comparison after Flash is against the colour as it was before the
    // call.
    const engine::Color before = number->flashColor;
    number->Flash(true);
    EXPECT_TRUE(number->flashColor == before) << "a meter without a slider never flashes";
}

TEST(Crosshair, TypesColoursAndCirclesFollowTheSettings) {
    HudLevel level;
    level.Load();
    auto* ch = engine::FindObjectOfType<game::Crosshair>(true);
    ASSERT_TRUE(ch && ch->mainch && !ch->altchs.empty() && !ch->chuds.empty() && ch->invertMaterial);
    // The circle rows below index sprites 0 and 1, so at least two must exist.
    ASSERT_GE(ch->circles.size(), 2u);

    struct TypeRow {
        int type;
        bool main, extra;
    };
    // The order matters: type 7 is expected to show both parts only because type 2 left them on.
    // After type 0 the same unknown value would leave both off.
    for (TypeRow r : {TypeRow{0, false, false}, TypeRow{1, true, false}, TypeRow{2, true, true}, TypeRow{7, true, true}}) {
        Prefs::SetInt("CroHai", r.type);
        // Calling this directly applies the stored setting at once, with no frame stepped.
        ch->CheckCrossHair();
        EXPECT_EQ(ch->mainch->enabled(), r.main) << "type " << r.type;
        EXPECT_EQ(ch->altchs[0]->enabled(), r.extra) << "type " << r.type << " (an unknown type changes nothing)";
    }

    struct ColourRow {
        int setting;
        engine::Color colour;
        bool inverting;
    };
    // Settings 0 and 1 are both white, and only 0 inverts what is behind it. Values outside the
    // list, 12 and -3, fall back to plain white; 12 follows magenta, so a colour left unchanged
    // would be noticed.
    const ColourRow colours[] = {{0, engine::Color::white(), true},  {1, engine::Color::white(), false},
                                 {2, engine::Color::grey(), false},  {4, engine::Color::red(), false},
                                 {8, engine::Color::yellow(), false}, {9, engine::Color::magenta(), false},
                                 {12, engine::Color::white(), false}, {-3, engine::Color::white(), false}};
    for (const ColourRow& r : colours) {
        Prefs::SetInt("CroCol", r.setting);
        ch->CheckCrossHair();
        EXPECT_TRUE(ch->mainch->color == r.colour) << "colour " << r.setting;
        EXPECT_TRUE(ch->altchs[0]->color == r.colour) << "colour " << r.setting;
        EXPECT_EQ(ch->mainch->inverts(), r.inverting) << "colour " << r.setting;
        EXPECT_EQ(ch->mainch->material != nullptr, r.inverting) << "every colour but 0 clears the material";
    }

    // A stored circle style beyond the sprites the HUD has falls back to the default style.
    struct CircleRow {
        int setting;
        bool shown;
        size_t sprite;
    };
    // A setting of n shows sprite n - 1, and 0 hides the circles. 99 and -5 both end on sprite 1,
    // the one setting 2 picks.
    for (CircleRow r : {CircleRow{0, false, 0}, CircleRow{1, true, 0}, CircleRow{2, true, 1}, CircleRow{99, true, 1},
                        CircleRow{-5, true, 1}}) {
        Prefs::SetInt("Chud", r.setting);
        ch->CheckCrossHair();
        EXPECT_EQ(ch->chuds[0]->enabled(), r.shown) << "circles " << r.setting;
        // The sprite in the row for 0 is only a filler, since a hidden circle's sprite isn't
        // compared.
        if (r.shown) {
            EXPECT_EQ(ch->chuds[0]->sprite, ch->circles[r.sprite]) << "circles " << r.setting;
        }
    }
}

}  // namespace
