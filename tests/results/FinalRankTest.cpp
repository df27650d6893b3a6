// The results panel fed directly: the count-ups and their texts, the points of the letters,
// bonuses and secrets, the money credited once at the end, skipping, and a panel whose level
// data lacks items.
#include <gtest/gtest.h>
#include "ResultsFixture.h"
#include "engine/input/InputSystem.h"

using namespace results_test;
using game::FinalRank;

TEST(FinalRankTexts, PointsCarryOneSeparatorAndTheOrangeP) {
    struct Case {
        int points;
        const char* shown;
    } cases[] = {{0, "+0"},         {999, "+999"},         {1005, "+1,005"},       {1050, "+1,050"},
                 {27000, "+27,000"}, {1234567, "+1234,567"}};
    for (const Case& c : cases)
        EXPECT_EQ(FinalRank::PointsText(c.points), std::string(c.shown) + "<color=orange>P</color>") << c.points;
}

TEST(FinalRankTexts, TimeReadsMinutesAndZeroPaddedSeconds) {
    EXPECT_EQ(FinalRank::TimeText(0, 59.9f), "0:59.900");
    EXPECT_EQ(FinalRank::TimeText(1, 0), "1:00.000");
    EXPECT_EQ(FinalRank::TimeText(2, 5.5f), "2:05.500");
}

TEST_F(ResultsFixture, AllSWithBonusesAndTwoNewSecretsEarnsTheWholeSumAsMoney) {
    // Three secret slots: the first and last emptied in this run, the middle orb still there.
    engine::GameObject* orb = world.Make("Orb");
    fr->levelSecrets = {engine::Ref<engine::GameObject>(), orb, engine::Ref<engine::GameObject>()};
    Send(100, 10, 12000, 0, false, Letter(4));
    ASSERT_TRUE(RunToComplete());
    // 2500 x 3 + 12000 + 500 + 5000 + 2 x 1000
    EXPECT_EQ(fr->totalPoints, 27000);
    EXPECT_EQ(fr->pointsText->text, "+27,000<color=orange>P</color>");
    EXPECT_EQ(fr->time->text, "1:40.000");
    EXPECT_EQ(fr->kills->text, "10");
    EXPECT_EQ(fr->style->text, "12000");
    EXPECT_EQ(fr->secrets->text, "2 / 3");
    EXPECT_EQ(Money(), 27000);
    // Credited once: more frames and another reveal call change nothing.
    world.StepSeconds(2);
    fr->Appear();
    EXPECT_EQ(Money(), 27000);
}

TEST_F(ResultsFixture, EachLetterEarnsItsPointsAndAnyOtherTextNone) {
    const int expected[] = {500, 1000, 1500, 2000, 2500};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(game::rank::Points(Letter(r)), expected[r]);
    EXPECT_EQ(game::rank::Points("S"), 0);  // the plain letter of a run with major assists
    EXPECT_EQ(game::rank::Points(game::rank::kPerfect), 0);

    Send(30, 0, 0, 2, true, Letter(1));
    ASSERT_TRUE(RunToComplete());
    EXPECT_EQ(fr->totalPoints, 3 * 1000);  // no bonuses: restarts and damage
    EXPECT_EQ(fr->extraInfo->text, "- <color=red>2</color> RESTARTS\n");
}

TEST_F(ResultsFixture, TheBonusLinesNameWhatWasEarned) {
    fr->SetInfo(0, false, true);
    EXPECT_EQ(fr->extraInfo->text,
              "+ NO RESTARTS\n  (+500<color=orange>P</color>)\n"
              "+ <color=orange>NO DAMAGE\n  (</color>+5,000<color=orange>P)</color>\n"
              "- <color=#4C99E6>MAJOR ASSISTS USED</color>");
    EXPECT_TRUE(fr->noRestarts && fr->noDamage && fr->majorAssists);
}

TEST_F(ResultsFixture, TheTimeCountsUpToTheLevelTime) {
    Send(59.9f, 0, 0, 0, false, Letter(0));
    world.Step(2);
    EXPECT_TRUE(fr->countTime);
    EXPECT_NE(fr->time->text, "0:59.900");  // still counting
    ASSERT_TRUE(world.StepUntil([&] { return !fr->countTime; }, 600));
    EXPECT_EQ(fr->time->text, "0:59.900");
}

TEST_F(ResultsFixture, FireDuringTheCountFinishesItAndRushesTheRestButNotTheLevelChange) {
    engine::Gamepad& pad = engine::InputSystem::Get().ConnectGamepad();
    Send(600, 400, 90000, 0, false, Letter(4));
    world.Step(5);
    pad.SetRightTrigger(1);
    world.Step(1);
    pad.SetRightTrigger(0);
    EXPECT_TRUE(fr->skipping);
    EXPECT_FLOAT_EQ(fr->timeBetween, 0.01f);
    // Counts at normal speed would take minutes; skipped, everything is out in well under a second.
    ASSERT_TRUE(world.StepUntil([&] { return fr->complete; }, 40));
    EXPECT_EQ(fr->time->text, "10:00.000");
    EXPECT_EQ(fr->totalPoints, 3 * 2500 + 90000 + 500 + 5000);

    // Complete, but the player has not reached the second pit: fire does nothing yet.
    fr->targetLevelName = "Level 0-2";
    pad.SetRightTrigger(1);
    world.Step(1);
    pad.SetRightTrigger(0);
    world.Step(1);
    EXPECT_FALSE(fr->asyncLoad && fr->asyncLoad->allowSceneActivation);
}

TEST_F(ResultsFixture, ASecretFoundEarlierShowsGreyAndEarnsNothing) {
    for (int s = 0; s < 2; ++s) {
        engine::GameObject* icon = world.Make("Secret Icon");
        icon->transform()->SetParent(panel->transform(), false);
        fr->secretsInfo.push_back(icon->AddComponent<engine::Image>());
    }
    fr->levelSecrets = {engine::Ref<engine::GameObject>(), engine::Ref<engine::GameObject>()};
    fr->prevSecrets = {0};
    Send(10, 0, 0, 1, true, Letter(0));
    ASSERT_TRUE(RunToComplete());
    EXPECT_EQ(fr->secretsInfo[0]->color, (engine::Color{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(fr->secretsInfo[1]->color, engine::Color::white());
    EXPECT_EQ(fr->checkedSecrets, 1);
    EXPECT_EQ(fr->totalPoints, 3 * 500 + 1000);
    EXPECT_EQ(fr->secrets->text, "2 / 2");
}

TEST_F(ResultsFixture, CasualResultsRevealAtTheBaseIntervalAndCreditNothing) {
    fr->casual = true;
    Send(10, 5, 5000, 0, false, Letter(4));
    world.StepSeconds(0.25f * 5 - 0.1f);
    EXPECT_FALSE(fr->complete);
    ASSERT_TRUE(RunToComplete(60 * 4));
    EXPECT_EQ(fr->totalPoints, 0);
    EXPECT_EQ(Money(), 0);
}

TEST_F(ResultsFixture, ItemsMissingFromTheLevelDataDoNotStopTheResults) {
    fr->toAppear.insert(fr->toAppear.begin() + 3, engine::Ref<engine::GameObject>());  // a lost item
    fr->secrets = nullptr;  // the secrets line was never set: its item is an ordinary one
    fr->levelSecrets.clear();
    Send(5, 1, 100, 0, false, Letter(2));
    ASSERT_TRUE(RunToComplete());
    EXPECT_EQ(Money(), 3 * 1500 + 100 + 500 + 5000);
}
