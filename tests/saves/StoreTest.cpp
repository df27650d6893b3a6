// The progress store's writers and queries on real files in a scratch user folder: what
// each writer changes, that progress never goes backwards, that a damaged file stops a save
// and stays as it was, and that a save killed at any moment leaves the last good file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include "SaveBytes.h"
#include "engine/platform/Paths.h"
#include "progress/GameProgressSaver.h"
#include "progress/ProgressChecker.h"
#include "progress/RankSaveSystem.h"
#include "progress/SaveRecords.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using game::GameProgressSaver;
using testing_support::TempDir;

namespace {

class StoreFixture : public ::testing::Test {
protected:
    StoreFixture() { engine::Paths::SetUserDir(user.path()); }
    ~StoreFixture() override { engine::Paths::SetUserDir(""); }

    game::GameProgressMoneyAndGear General() {
        game::GameProgressMoneyAndGear r;
        std::string error;
        EXPECT_EQ(game::saves::Read(GameProgressSaver::GeneralPath(), r, error), game::saves::ReadResult::Read) << error;
        return r;
    }
    int LevelReached(int difficulty) {
        game::GameProgressData r;
        std::string error;
        EXPECT_EQ(game::saves::Read(GameProgressSaver::DifficultyPath(difficulty), r, error), game::saves::ReadResult::Read)
            << error;
        return r.levelNum;
    }
    game::ProgressChecker* Checker() {
        engine::GameObject* go = world.Make("Options");
        go->SetTag(game::tag::OptionsManager);
        return go->AddComponent<game::ProgressChecker>();
    }

    testing_support::TestWorld world;
    TempDir user;
};

}  // namespace

TEST_F(StoreFixture, ProgressIsFiledByDifficultyAndNeverGoesBackwards) {
    EXPECT_EQ(GameProgressSaver::GetProgress(2), 1);
    engine::Prefs::SetInt("Diff", 2);
    GameProgressSaver::SaveProgress(6);  // the save folder does not exist yet
    EXPECT_TRUE(user.Exists("Saves/difficulty2progress.bepis"));
    GameProgressSaver::SaveProgress(4);
    EXPECT_EQ(LevelReached(2), 6);
    GameProgressSaver::SaveProgress(7);
    EXPECT_EQ(LevelReached(2), 7);
    EXPECT_EQ(GameProgressSaver::GetProgress(2), 69);
    EXPECT_EQ(GameProgressSaver::GetProgress(3), 1);

    // A file whose stored difficulty differs from its name is rewritten, even lower.
    user.Write("Saves/difficulty4progress.bepis", saves_test::ProgressFile(9, 1).text());
    engine::Prefs::SetInt("Diff", 4);
    GameProgressSaver::SaveProgress(3);
    EXPECT_EQ(LevelReached(4), 3);

    // With no difficulty stored, progress is filed under STANDARD.
    engine::Prefs::DeleteAll();
    GameProgressSaver::SaveProgress(2);
    EXPECT_EQ(LevelReached(2), 7);
}

TEST_F(StoreFixture, EachGeneralWriterChangesItsOneField) {
    GameProgressSaver::AddMoney(500);  // no folder, no file: both made
    EXPECT_EQ(General().money, 500);
    GameProgressSaver::AddMoney(-800);
    EXPECT_EQ(General().money, -300);

    GameProgressSaver::AddGear("arm2");
    auto r = General();
    for (std::string_view code : game::GameProgressMoneyAndGear::kGearCodes)
        EXPECT_EQ(*r.Gear(code), code == "arm2" ? 1 : 0) << code;
    const std::string before = user.Read("Saves/generalprogress.bepis");
    GameProgressSaver::AddGear("arm9");
    EXPECT_EQ(user.Read("Saves/generalprogress.bepis"), before);

    GameProgressSaver::SetIntro(true);
    GameProgressSaver::SetTutorial(true);
    EXPECT_TRUE(General().introSeen);
    EXPECT_TRUE(General().tutorialBeat);
    GameProgressSaver::SetTutorial(false);
    EXPECT_FALSE(General().tutorialBeat);
    EXPECT_EQ(General().money, -300);

    GameProgressSaver::FoundSecretMission(3);
    GameProgressSaver::SetSecretMission(5);
    GameProgressSaver::FoundSecretMission(5);  // a completed mission stays completed
    EXPECT_EQ(*General().secretMissions, (std::vector<int32_t>{0, 0, 0, 1, 0, 2, 0, 0, 0, 0}));
}

TEST_F(StoreFixture, MoneyPastTheFilesLimitStaysAtTheLimit) {
    GameProgressSaver::AddMoney(2000000000);
    GameProgressSaver::AddMoney(2000000000);
    EXPECT_EQ(General().money, 2147483647);
}

TEST_F(StoreFixture, AFailedSaveIsLoggedReportedAndLeavesTheFileAsItWas) {
    auto* checker = Checker();
    engine::LogCapture log;
    const std::string damaged = saves_test::GeneralFile().text().substr(0, 40);
    user.Write("Saves/generalprogress.bepis", damaged);
    GameProgressSaver::AddMoney(100);
    EXPECT_TRUE(log.Contains("Save Failed"));
    EXPECT_TRUE(checker->continueWithoutSaving);
    EXPECT_EQ(user.Read("Saves/generalprogress.bepis"), damaged);

    log.Clear();
    GameProgressSaver::AddGear("rev1");
    EXPECT_TRUE(log.Contains("Save/Load Failed"));

    // A rank record where the general file belongs is another class: refused the same way.
    user.Write("Saves/generalprogress.bepis", saves_test::RankFile().text());
    log.Clear();
    GameProgressSaver::SetIntro(true);
    EXPECT_TRUE(log.Contains("Setting Intro"));
    EXPECT_TRUE(log.Contains("Save Failed"));

    // A secret mission past the record's list.
    user.Write("Saves/generalprogress.bepis", saves_test::GeneralFile().text());
    log.Clear();
    GameProgressSaver::SetSecretMission(10);
    GameProgressSaver::FoundSecretMission(-1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_EQ(user.Read("Saves/generalprogress.bepis"), saves_test::GeneralFile().text());

    user.Write("Saves/difficulty2progress.bepis", "not a save file");
    log.Clear();
    GameProgressSaver::SaveProgress(3);
    EXPECT_TRUE(log.Contains("Save Failed"));
    EXPECT_EQ(user.Read("Saves/difficulty2progress.bepis"), "not a save file");
}

TEST_F(StoreFixture, TheRankRecordReadsForItsOwnLevelOnly) {
    auto* checker = Checker();
    game::RankData rank;
    engine::LogCapture log;
    EXPECT_FALSE(game::RankSaveSystem::ReadRank(3, rank));  // none yet: nothing said
    EXPECT_FALSE(log.Contains("Load Failed"));

    user.Write("Saves/lvl3progress.bepis", saves_test::RankFile(3).text());
    ASSERT_TRUE(game::RankSaveSystem::ReadRank(3, rank));
    EXPECT_TRUE(rank.challenge);
    user.Write("Saves/lvl4progress.bepis", saves_test::RankFile(3).text());
    EXPECT_FALSE(game::RankSaveSystem::ReadRank(4, rank));
    EXPECT_FALSE(checker->continueWithoutSaving);

    for (std::string hostile : {std::string(), std::string(100000, '\xff'), saves_test::GeneralFile().text(),
                                saves_test::RankFile(5).text().substr(0, 90)}) {
        log.Clear();
        user.Write("Saves/lvl5progress.bepis", hostile);
        EXPECT_FALSE(game::RankSaveSystem::ReadRank(5, rank));
        EXPECT_TRUE(log.Contains("Load Failed"));
    }
    EXPECT_TRUE(checker->continueWithoutSaving);
    world.Step();  // and the game goes on
}

// A child saves money over and over and is killed at a random moment, a hundred times:
// every time the file is there, reads whole, and holds at least what the last look saw.
TEST_F(StoreFixture, ASaveKilledAtAnyMomentLeavesTheLastGoodFile) {
    GameProgressSaver::AddMoney(1);
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> waitMicroseconds(0, 30000);
    int last = 1;
    for (int kill = 0; kill < 100; ++kill) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) GameProgressSaver::AddMoney(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        game::GameProgressMoneyAndGear r;
        std::string error;
        ASSERT_EQ(game::saves::Read(GameProgressSaver::GeneralPath(), r, error), game::saves::ReadResult::Read)
            << "after kill " << kill << ": " << error;
        EXPECT_GE(r.money, last);
        last = r.money;
    }
    EXPECT_GT(last, 1);
}
