// The player's own start of the built game: a new user folder sees the content warning, then
// the typed intro of the tutorial (whose calibration window waits for its OK), and the intro
// is remembered; the next start opens at the main menu. Both runs keep the terminal quiet.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "progress/SaveRecords.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace {
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(FirstRun, ANewPlayerSeesTheWarningAndTheIntroThenTheMenuFromTheNextStartOn) {
    if (!std::filesystem::exists(testing_support::GamePath())) GTEST_SKIP() << "the game is not built beside the tests";
    testing_support::TempDir scratch;
    const std::string user = scratch / "user";
    // Return skips the clip and then its fade; the pointer rests on the calibration window's
    // OK and clicks now and then, which does nothing until the window is up.
    std::ostringstream steps;
    steps << R"({ "frame": 10, "press": "Return" }, { "frame": 100, "press": "Return" },
                { "frame": 120, "mouse": { "position": [640, 360] } })";
    for (int f = 150; f < 1500; f += 20) steps << R"(, { "frame": )" << f << R"(, "press": "mouse/left" })";
    const std::string script = scratch / "first_run.json";
    std::ofstream(script) << "{ \"steps\": [" << steps.str() << "] }";

    testing_support::GameRun first;
    ASSERT_TRUE(first.Start({"--headless", "--user-dir", user, "--input", script, "--frames", "1600"}));
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(first.log, "") << "a headless run with --frames prints nothing";
    std::string log = ReadFile(user + "/game.log");
    const size_t intro = log.find("running \"Intro\"");
    const size_t seen = log.find("Setting Intro");
    ASSERT_NE(intro, std::string::npos) << log;
    ASSERT_NE(seen, std::string::npos) << "the intro never reached its end\n" << log;
    EXPECT_LT(intro, seen);
    EXPECT_NE(log.find("Mixer Volume"), std::string::npos) << "the tutorial's intro never started\n" << log;
    game::GameProgressMoneyAndGear general;
    std::string error;
    ASSERT_EQ(game::saves::Read(user + "/Saves/generalprogress.bepis", general, error), game::saves::ReadResult::Read)
        << error;
    EXPECT_TRUE(general.introSeen);

    testing_support::GameRun again;
    ASSERT_TRUE(again.Start({"--headless", "--user-dir", user, "--frames", "5"}));
    EXPECT_EQ(again.Wait(), 0);
    EXPECT_EQ(again.log, "");
    log = ReadFile(user + "/game.log");
    EXPECT_NE(log.find("running \"Main Menu\""), std::string::npos) << log;
    EXPECT_EQ(log.find("running \"Intro\""), std::string::npos) << log;
}
