/*
 * Checks the style meter and its ranks frame by frame. Points reach the meter at once, but
 * starting a combo, draining, climbing on overflow and ending or dropping when the meter runs out
 * wait for the next world.Step(). Expected values therefore allow for the drain of the frames run,
 * or are read before one. AtRank starts a combo, climbs by the given number of ranks and sets the
 * meter last.
 */
#include <gtest/gtest.h>
#include "style/StyleFixture.h"

namespace {

using style_test::StyleFixture;
constexpr float kFrame = testing_support::TestWorld::kFrame;

// Caps follow 175 + 15 per rank up to rank 3 and 175 + 30 per rank from 4, hence the jump from 220
// to 295. Drain is 1 + rank / 4, then 1 + rank / 3.
TEST(StyleRankTable, EachRankHasItsCapAndDrain) {
    struct Row {
        int rank, maxMeter;
        float drain;
    };
    const Row rows[] = {{0, 175, 1},         {1, 190, 1.25f},      {2, 205, 1.5f},  {3, 220, 1.75f},
                        {4, 295, 2.333333f}, {5, 325, 2.666667f}, {6, 355, 3.0f}, {7, 385, 3.333333f}};
    for (const Row& r : rows) {
        EXPECT_EQ(game::StyleHUD::MaxMeterOf(r.rank), r.maxMeter) << "rank " << r.rank;
        EXPECT_NEAR(game::StyleHUD::DrainSpeedOf(r.rank), r.drain, 1e-4f) << "rank " << r.rank;
    }
}

TEST_F(StyleFixture, NoComboUntilPointsArriveThenTheMeterStartsAt43) {
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(hud->maxMeter, 9999);
    hud->AddPoints(40, "");
    world.Step();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(hud->currentRank, 0);
    EXPECT_EQ(hud->maxMeter, 175);
    EXPECT_NEAR(hud->currentMeter, 43 - 20 * kFrame, 1e-3f);  // raised to 43, then one frame's drain
}

// At rank 4 the rate is 2.333, so 60 frames, one second, take about 46.7 off the 200.
TEST_F(StyleFixture, TheMeterDrainsByTheRanksRate) {
    AtRank(4, 200);
    world.Step(60);
    EXPECT_NEAR(hud->currentMeter, 200 - 20 * (1 + 4 / 3.0f), 0.05f);
}

TEST_F(StyleFixture, FreshWeaponPaysAQuarterMoreAndTheTotalIsRounded) {
    hud->freshWeapon = true;
    hud->AddPoints(30, "");
    EXPECT_FLOAT_EQ(hud->currentMeter, 37.5f);
    EXPECT_EQ(StyleTotal(), 38);  // 37.5 rounds to the even 38
    hud->freshWeapon = false;
    hud->AddPoints(-5, "");  // losses are never multiplied
    EXPECT_FLOAT_EQ(hud->currentMeter, 32.5f);
}

TEST_F(StyleFixture, OverflowingRank3ClimbsToRank4WithAQuarterOfItsCap) {
    AtRank(3, 215);
    hud->AddPoints(10, "");
    world.Step();
    EXPECT_EQ(hud->currentRank, 4);
    EXPECT_EQ(hud->maxMeter, 295);
    // 225 less one frame's drain leaves about 4.4 over the cap of 220. The new rank starts with
    // the larger of that and 295 / 4, cut to 73.
    EXPECT_FLOAT_EQ(hud->currentMeter, 73);  // 295 / 4 beats the overflow of under 5
    EXPECT_FLOAT_EQ(slider->maxValue, 295);
    EXPECT_EQ(hud->maxReachedRank, 4);
}

TEST_F(StyleFixture, AFarOverflowClimbsOneRankPerFrameKeepingTheRest) {
    AtRank(0, 1000);
    world.Step();
    EXPECT_EQ(hud->currentRank, 1);
    // Here the overflow of about 824.7 beats a quarter of 190, so it is kept whole.
    EXPECT_NEAR(hud->currentMeter, 1000 - 20 * kFrame - 175, 1e-3f);
    world.Step();
    EXPECT_EQ(hud->currentRank, 2);
}

TEST_F(StyleFixture, DroppingARankRefillsThreeQuartersOfTheLowerCap) {
    AtRank(1, 10);
    hud->DescendRank();
    EXPECT_EQ(hud->currentRank, 0);
    EXPECT_FLOAT_EQ(hud->currentMeter, 132);  // 175 - 175 / 4 in whole numbers
    // AtRank climbs from the current rank, so this reaches 5 only because the drop above left 0.
    AtRank(5, 10);
    hud->DescendRank();
    EXPECT_EQ(hud->currentRank, 4);
    EXPECT_FLOAT_EQ(hud->currentMeter, 222);
    EXPECT_NEAR(hud->drainSpeed, 1 + 4 / 3.0f, 1e-5f);
}

TEST_F(StyleFixture, TheTopRankHoldsTheMeterAtItsCap) {
    AtRank(7, 500);
    for (int i = 0; i < 3; ++i) {
        world.Step();
        // The 30 points outweigh a frame's drain of about 1.1, so the next frame finds the meter
        // over its cap and cuts it back to exactly 385.
        hud->AddPoints(30, "");
        EXPECT_EQ(hud->currentRank, 7);
        world.Step();
        EXPECT_FLOAT_EQ(hud->currentMeter, 385);
    }
}

TEST_F(StyleFixture, LosingMoreThanTheMeterEndsTheComboAtRank0AndDropsARankAbove) {
    AtRank(0, 50);
    hud->RemovePoints(80);
    EXPECT_FLOAT_EQ(hud->rankShaking, 5);
    world.Step();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(hud->currentMeter, 0);
    EXPECT_EQ(hud->maxMeter, 9999);

    AtRank(3, 50);
    // Taken after AtRank, whose own point counts toward the total.
    int totalBefore = StyleTotal();
    hud->RemovePoints(80);
    world.Step();
    EXPECT_EQ(hud->currentRank, 2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(StyleTotal(), totalBefore);  // losses leave the level's total alone
}

TEST_F(StyleFixture, TheFeedShowsNewestFirstAndEachLineLeavesAfterThreeSeconds) {
    hud->AddPoints(10, "KILL");
    hud->AddPoints(0, "<color=orange>DOUBLE KILL</color>");
    hud->AddPoints(5, "");  // silent
    // The feed lets a name in every 0.05 s (0.1 falling at 2 per second): frames 3 and 6.
    world.Step(3);
    EXPECT_EQ(hud->feed(), "+ KILL\n");
    world.Step(3);
    EXPECT_EQ(hud->feed(), "+ <color=orange>DOUBLE KILL</color>\n+ KILL\n");
    EXPECT_EQ(feedText->text, hud->feed());
    world.Step(178);  // 3 s after the first line came in
    // This is frame 184. The first line came in at frame 3 and is due out at 183, the second came
    // at 6 and stays until 186.
    EXPECT_EQ(hud->feed(), "+ <color=orange>DOUBLE KILL</color>\n");
    world.Step(3);
    EXPECT_EQ(hud->feed(), "");
}

}  // namespace
