// The replay statistics panel: offered only on a numbered level already passed, its tip once
// per device, Tab to peek and a double tap to keep it open, and the running lines it shows.
#include <gtest/gtest.h>
#include <filesystem>
#include <map>
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Paths.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "player/input/DesktopGamepad.h"
#include "progress/DiscordController.h"
#include "progress/LevelStats.h"
#include "progress/StatsManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using engine::InputSystem;
using engine::KeyCode;

namespace {
// Fixture that can build the level several times in one test. Its destructor clears the user
// directory first, then the members go in reverse order: the world is torn down before the
// temporary directory declared ahead of it.
struct Replay : ::testing::Test {
    testing_support::TempDir user;
    testing_support::TestWorld w;
    game::StatsManager* stats = nullptr;
    game::LevelStatsEnabler* enabler = nullptr;
    game::LevelStats* panel = nullptr;
    std::map<std::string, engine::Text*> lines;

    Replay() {
        engine::Paths::SetUserDir(user.path());
        game::DesktopGamepad::Install();  // Tab reaches the game as the pad's stick button
    }
    ~Replay() override { engine::Paths::SetUserDir(""); }

    // A level numbered levelNumber with the panel, on difficulty 0; passed when a progress
    // file for that difficulty exists.
    void Build(int levelNumber, bool passed, bool withActivity = true) {
        // Each build starts from an empty scene of its own.
        w.LoadScene(R"({"format": 1, "objects": []})");
        // The old Text pointers belong to the scene just replaced and must not be used again.
        lines.clear();
        // Progress from an earlier Build in the same test would make a level count as passed, so
        // it is removed first.
        std::filesystem::remove_all(user / "Saves");
        // The file is left empty: its presence is enough to mark the difficulty as played.
        if (passed) user.Write("Saves/difficulty0progress.bepis", "");
        engine::GameObject* rm = w.Make("Room Manager");
        rm->SetTag(game::tag::RoomManager);
        // The manager stays inactive until its level number and rank limits are set.
        rm->SetActive(false);
        stats = rm->AddComponent<game::StatsManager>();
        stats->levelNumber = levelNumber;
        stats->maxSecrets = 3;
        // Time limits fall from rank to rank because a lower time is better; kill and style limits
        // rise.
        stats->timeRanks = {240, 180, 120, 90};
        stats->killRanks = {2, 4, 6, 7};
        stats->styleRanks = {500, 1000, 2000, 3000};
        if (withActivity) w.MakeWith<game::LevelActivity>("Activity")->LargeText = "0-1: INTO THE FIRE";
        engine::GameObject* root = w.Make("Level Stats Canvas");
        // The enabler sits on the canvas root and the panel on its child, so switching the root
        // off also hides the panel, whatever the panel's own state.
        root->SetActive(false);
        engine::GameObject* p = w.Make("Level Stats");
        p->transform()->SetParent(root->transform(), false);
        enabler = root->AddComponent<game::LevelStatsEnabler>();
        panel = p->AddComponent<game::LevelStats>();
        // Each entry pairs a name with a pointer to a panel field, so one loop creates the Text,
        // assigns it and files it in lines under that name. A new panel line needs an entry here
        // before a test can read it.
        for (auto [name, field] : std::initializer_list<std::pair<const char*, engine::Ref<engine::Text> game::LevelStats::*>>{
                 {"levelName", &game::LevelStats::levelName}, {"time", &game::LevelStats::time},
                 {"timeRank", &game::LevelStats::timeRank}, {"kills", &game::LevelStats::kills},
                 {"killsRank", &game::LevelStats::killsRank}, {"style", &game::LevelStats::style},
                 {"styleRank", &game::LevelStats::styleRank}, {"secrets", &game::LevelStats::secrets},
                 {"challenge", &game::LevelStats::challenge}, {"majorAssists", &game::LevelStats::majorAssists}}) {
            auto* t = w.MakeWith<engine::Text>(name);
            panel->*field = t;
            lines[name] = t;
        }
        // The manager is activated before the canvas, so the statistics are already there when the
        // enabler and panel start.
        rm->SetActive(true);
        root->SetActive(true);
        w.Step();
    }
    void Tab(bool down) {
        InputSystem::Get().ConnectKeyboard().SetKey(KeyCode::Tab, down);
        w.Step();
    }
    // Reads only the panel's own switch, not whether its parents are active; the first test
    // therefore checks the hierarchy as well.
    bool Shown() { return panel->gameObject()->activeSelf(); }
};
}  // namespace

TEST_F(Replay, ThePanelIsOfferedOnlyOnANumberedLevelAlreadyPassed) {
    struct Case {
        const char* name;
        int levelNumber;
        bool passed;
        bool offered;
    };
    for (const Case& c : {Case{"not a mission", 0, true, false}, Case{"no progress on this difficulty", 1, false, false},
                          Case{"replayed", 1, true, true}}) {
        Build(c.levelNumber, c.passed);
        EXPECT_EQ(enabler->gameObject()->activeSelf(), c.offered) << c.name;
        Tab(true);
        w.Step();
        EXPECT_EQ(Shown() && enabler->gameObject()->activeInHierarchy(), c.offered) << c.name;
        EXPECT_EQ(panel->ready, c.offered) << c.name;
        // Tab is released before the next Build, so the following case does not start with the key
        // held.
        Tab(false);
    }
}

TEST_F(Replay, TheTipShowsOnceADeviceAfterTheLevelSettles) {
    // The capture starts before the level is built, so nothing logged during start-up is missed.
    engine::LogCapture log;
    Build(1, true);
    // The checks at 1.4 and 1.6 seconds bracket the moment the tip appears, so it must come
    // neither earlier nor later.
    w.StepSeconds(1.4f);
    EXPECT_FALSE(log.Contains("DOUBLE TAP"));
    w.StepSeconds(0.2f);
    EXPECT_TRUE(log.Contains("Hold <color=orange>TAB</color> to see current stats"));
    EXPECT_EQ(engine::Prefs::GetInt("LevStaTut"), 1);

    log.Clear();
    Build(1, true);
    // The stored LevStaTut value outlives the rebuild, and two seconds go well past the time at
    // which the tip showed before.
    w.StepSeconds(2);
    EXPECT_FALSE(log.Contains("DOUBLE TAP"));
}

TEST_F(Replay, TabPeeksADoubleTapKeepsItOpenAndAThirdPressCloses) {
    Build(1, true);
    EXPECT_FALSE(Shown());
    Tab(true);
    EXPECT_TRUE(Shown());
    // Holding beyond half a second makes the next press count as a first tap and not as the second
    // of a pair.
    w.StepSeconds(0.6f);  // held past the double-tap window
    Tab(false);
    EXPECT_FALSE(Shown());
    // A quick tap only peeks, so releasing it hides the panel again. The next press comes two
    // frames after this one and makes the double tap.
    Tab(true);
    Tab(false);
    EXPECT_FALSE(Shown());
    Tab(true);  // within half a second of the last press
    EXPECT_TRUE(enabler->keepOpen);
    Tab(false);
    w.StepSeconds(1);
    EXPECT_TRUE(Shown());
    // A second has passed since the last press, so this is a single press, and on a panel kept
    // open it closes it and clears keepOpen.
    Tab(true);
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(enabler->keepOpen);
}

TEST_F(Replay, TheLinesFollowTheRunningStatistics) {
    Build(1, true);
    Tab(true);  // the panel fills from the first time it shows
    w.Step();
    EXPECT_EQ(lines["levelName"]->text, "0-1: INTO THE FIRE");
    // 125.5 seconds read as 2:05.500. That beats the limits 240 and 180 but not 120, so two limits
    // are met and the rank is 2.
    stats->seconds = 125.5f;
    // 5 kills reach the limits 2 and 4 but not 6, giving rank 2; the style of 2500 reaches 500,
    // 1000 and 2000, giving rank 3.
    stats->kills = 5;
    stats->stylePoints = 2500;
    stats->secrets = 1;
    // Earlier secrets count by entry, not by value: one found now plus one entry here makes 2 of
    // the 3.
    stats->prevSecrets = {2};
    stats->challengeComplete = true;
    w.Step();
    EXPECT_EQ(lines["time"]->text, "2:05.500");
    EXPECT_EQ(lines["timeRank"]->text, game::StatsManager::RankLetter(2));
    EXPECT_EQ(lines["kills"]->text, "5");
    EXPECT_EQ(lines["killsRank"]->text, game::StatsManager::RankLetter(2));
    EXPECT_EQ(lines["style"]->text, "2500");
    EXPECT_EQ(lines["styleRank"]->text, game::StatsManager::RankLetter(3));
    EXPECT_EQ(lines["secrets"]->text, "2/3");
    EXPECT_EQ(lines["challenge"]->text, "<color=#FFAF00>YES</color>");
    EXPECT_EQ(lines["majorAssists"]->text, "NO");
    // Set while the panel is already open, to show that the lines are refreshed as it stays up and
    // not only when it opens.
    stats->majorUsed = true;
    w.Step();
    EXPECT_EQ(lines["majorAssists"]->text, "<color=#4C99E6>YES</color>");
}

TEST_F(Replay, ALevelWithoutItsCaptionIsNamedWithQuestionMarks) {
    // Built without the LevelActivity object, which is where the caption in the other tests comes
    // from.
    Build(1, true, false);
    Tab(true);
    w.Step();
    EXPECT_EQ(lines["levelName"]->text, "???");
}
