/*
 * Checks what a hit is worth in style points. HitCalculator turns the hitter, the enemy, the limb
 * and whether it died into points and a name on the HUD, and counts kills toward multikills and
 * the guns' charge. Scores are read before another frame runs, so they are the raw award, without
 * the meter's drain. The last test follows the air time multiplier through a player's fall and
 * landing.
 */
#include <gtest/gtest.h>
#include "style/StyleFixture.h"

namespace {

using style_test::StyleFixture;

// The first four fields go to HitCalculator as they are; the rest is what the hit must leave
// behind. killMeter is separate from dead because a harpoon or secret kill adds no charge.
struct HitCase {
    const char* hitter;
    const char* enemyType;
    const char* limb;
    bool dead;
    int points;
    const char* name;  // empty: added silently
    bool killMeter;    // the kill feeds the weapons' kill meter
};

class StyleTable : public StyleFixture, public ::testing::WithParamInterface<HitCase> {
protected:
    game::GunControl* guns = nullptr;
    // The base SetUp has to run first: calc is null until it has built the HUD.
    void SetUp() override {
        StyleFixture::SetUp();
        guns = world.MakeWith<game::GunControl>("Guns");
        calc->gc = guns;
    }
};

TEST_P(StyleTable, AHitIsWorthItsRow) {
    const HitCase& c = GetParam();
    calc->HitCalculator(c.hitter, c.enemyType, c.limb, c.dead, nullptr);
    // No frame may run before this check. The HUD's update would raise a small meter to 43 and
    // drain it, which would hide a value such as the 4 of a shotgun body hit.
    EXPECT_FLOAT_EQ(hud->currentMeter, static_cast<float>(c.points));
    if (*c.name) {
        ASSERT_EQ(hud->styleNames.size(), 1u);
        EXPECT_EQ(hud->styleNames[0], c.name);
    } else {
        EXPECT_TRUE(hud->styleNames.empty());
    }
    EXPECT_EQ(guns->killCharge, c.killMeter ? 1 : 0);
}

// Each row runs as its own test with a new fixture, so meter, names and charge start from nothing.
// A revolver head hit on a zombie pays 25 silently, 80 with a name if it kills, and 150 if the
// victim is a spider.
INSTANTIATE_TEST_SUITE_P(
    HitTable, StyleTable,
    ::testing::Values(HitCase{"revolver", "zombie", "head", false, 25, "", false},
                      HitCase{"revolver", "zombie", "limb", false, 15, "", false},
                      HitCase{"revolver", "zombie", "body", false, 10, "", false},
                      HitCase{"revolver", "zombie", "head", true, 80, "HEADSHOT", true},
                      HitCase{"revolver", "zombie", "limb", true, 60, "LIMB HIT", true},
                      HitCase{"revolver", "machine", "", true, 30, "KILL", true},
                      HitCase{"revolver", "spider", "head", true, 150, "BIG HEADSHOT", true},
                      HitCase{"revolver", "spider", "limb", true, 60, "LIMB HIT", true},
                      HitCase{"revolver", "spider", "body", true, 100, "BIG KILL", true},
                      HitCase{"shotgun", "zombie", "body", false, 4, "", false},
                      HitCase{"shotgun", "spider", "body", true, 100, "BIG KILL", true},
                      HitCase{"shotgunzone", "zombie", "body", false, 0, "", false},
                      HitCase{"shotgunzone", "zombie", "body", true, 100, "OVERKILL", true},
                      HitCase{"shotgunzone", "spider", "body", true, 125, "BIG KILL", true},
                      HitCase{"nail", "drone", "", true, 45, "KILL", true},
                      HitCase{"railcannon", "zombie", "head", false, 15, "", false},
                      HitCase{"punch", "spider", "body", false, 60, "DISRESPECT", false},
                      HitCase{"punch", "zombie", "body", false, 20, "", false},
                      HitCase{"punch", "spider", "limb", true, 60, "CRITICAL PUNCH", true},
                      HitCase{"punch", "spider", "body", true, 150, "BIG FISTKILL", true},
                      HitCase{"ground slam", "spider", "", true, 60, "GROUND SLAM", true},
                      HitCase{"explosion", "zombie", "", true, 45, "EXPLODED", true},
                      HitCase{"projectile", "zombie", "", false, 200, "FRIENDLY FIRE", false},
                      HitCase{"fire", "zombie", "", true, 20, "FRIED", true},
                      HitCase{"harpoon", "zombie", "head", true, 0, "", false},
                      HitCase{"secret", "zombie", "", true, 0, "", false}));

// The punch has to come first: nothing here clears the flag once a gun hit has set it.
TEST_F(StyleFixture, OnlyGunsMarkTheEnemiesShot) {
    calc->HitCalculator("punch", "zombie", "body", false, nullptr);
    EXPECT_FALSE(calc->enemiesShot);
    calc->HitCalculator("shotgunzone", "zombie", "body", false, nullptr);  // worth nothing, still a shot
    EXPECT_TRUE(calc->enemiesShot);
}

// One hit queues two names, and their order matters because the feed shows the oldest queued name
// first.
TEST_F(StyleFixture, AFriendlyExplosionKillIsFriendlyFireThenExploded) {
    calc->HitCalculator("ffexplosion", "zombie", "", true, nullptr);
    ASSERT_EQ(hud->styleNames.size(), 2u);
    EXPECT_EQ(hud->styleNames[0], "FRIENDLY FIRE");
    EXPECT_EQ(hud->styleNames[1], "EXPLODED");
    EXPECT_FLOAT_EQ(hud->currentMeter, 250);
}

// Only the extra share is rounded, not the product. 29 points at 1.5 give 14.5 extra, which rounds
// to the even 14, so 43 in all; rounding 43.5 itself would give 44.
TEST_F(StyleFixture, AirTimeMultipliesAndRoundsHalvesToEven) {
    struct Row {
        float airTime;
        int points, expected;
    };
    for (Row r : {Row{3, 45, 135}, Row{1.5f, 25, 37}, Row{1.5f, 29, 43}, Row{1, 30, 30}}) {
        // Points add up in the meter, so each row needs it emptied.
        hud->currentMeter = 0;
        calc->airTime = r.airTime;
        calc->AddPoints(r.points, "");
        EXPECT_FLOAT_EQ(hud->currentMeter, static_cast<float>(r.expected)) << r.airTime << " x " << r.points;
    }
}

// Each kill restarts the multikill window. The three gaps of 0.4 s add up to 1.2 s, yet the count
// survives, while a single gap of 0.6 s ends it.
TEST_F(StyleFixture, KillsInQuickSuccessionBuildAMultikill) {
    const char* names[] = {"<color=orange>DOUBLE KILL</color>", "<color=orange>TRIPLE KILL</color>",
                           "<color=orange>MULTIKILL x4</color>"};
    calc->HitCalculator("deathzone", "zombie", "", true, nullptr);  // not in the table, still counts
    for (int k = 0; k < 3; ++k) {
        world.StepSeconds(0.4f);
        hud->currentMeter = 0;
        calc->HitCalculator("harpoon", "zombie", "", true, nullptr);
        // The deathzone kill was the first, so pass 0 already expects a count of 2.
        EXPECT_EQ(calc->multikillCount, k + 2);
        ASSERT_FALSE(hud->styleNames.empty());
        EXPECT_EQ(hud->styleNames.back(), names[k]);
    }
    // The meter was emptied before the last kill and a harpoon kill pays nothing itself, so this
    // is the x4 bonus alone.
    EXPECT_FLOAT_EQ(hud->currentMeter, 100);
    calc->airTime = 3;  // multikill bonuses bypass air time
    world.StepSeconds(0.6f);
    EXPECT_EQ(calc->multikillCount, 0);
    // With the count back at 0, two kills are needed before a name appears, and it is the double
    // again.
    calc->HitCalculator("harpoon", "zombie", "", true, nullptr);
    calc->HitCalculator("harpoon", "zombie", "", true, nullptr);
    EXPECT_EQ(hud->styleNames.back(), names[0]);
}

TEST_F(StyleFixture, SecretKillsNeverCountTowardMultikills) {
    calc->HitCalculator("revolver", "zombie", "", true, nullptr);
    calc->HitCalculator("secret", "zombie", "", true, nullptr);
    EXPECT_EQ(calc->multikillCount, 1);
}

}  // namespace

#include "player/PlayerRig.h"

namespace {

TEST(AirTime, ItClimbsInTheAirAndFallsBackOnTheGround) {
    testing_support::TestWorld world;
    player_test::PlayerRig rig(world);
    player_test::Box(world, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    engine::GameObject* hudObj = world.Make("Style HUD");
    auto* hud = hudObj->AddComponent<game::StyleHUD>();
    auto* calc = hudObj->AddComponent<game::StyleCalculator>();
    engine::GameObject* textObj = world.Make("Air Time");
    textObj->AddComponent<engine::RectTransform>();
    calc->airTimeText = textObj->AddComponent<engine::Text>();
    // Lets the player settle on the floor, where the multiplier rests at 1 and its text is hidden.
    world.Step(30, rig.kStep);
    EXPECT_FLOAT_EQ(calc->airTime, 1);
    EXPECT_FALSE(textObj->activeSelf());

    rig.root->transform()->SetPosition({0, 60, 0});  // a long fall
    // 25 steps are 0.5 s, so the multiplier goes from 1 to about 2.
    world.Step(25, rig.kStep);  // 0.5 s in the air at 2 per second
    EXPECT_NEAR(calc->airTime, 2, 0.05f);
    EXPECT_TRUE(textObj->activeSelf());
    world.Step(10, rig.kStep);
    // Only the start of the text is compared, since the digits after the point depend on the exact
    // step the fall began. After 0.2 s more the value is about 2.4.
    EXPECT_EQ(calc->airTimeText->text.rfind("<color=orange><size=60>x2.", 0), 0u) << calc->airTimeText->text;
    calc->AddPoints(20, "");
    // The expected value repeats the rounding of the extra share, using the current multiplier
    // because it is not a round number here.
    EXPECT_NEAR(hud->currentMeter, 20 + std::nearbyint(20 * (calc->airTime - 1)), 1e-3f);

    ASSERT_TRUE(world.StepUntil([&] { return rig.gc->onGround; }, 400, rig.kStep));
    const float landed = calc->airTime;
    world.Step(5, rig.kStep);
    // On the ground it falls at 10 per second, so five steps take off 1.0, but it stops at 1.
    EXPECT_NEAR(calc->airTime, std::max(1.0f, landed - 10 * 5 * rig.kStep), 0.02f);
    world.Step(30, rig.kStep);
    EXPECT_FLOAT_EQ(calc->airTime, 1);
    EXPECT_FALSE(textObj->activeSelf());
}

}  // namespace
