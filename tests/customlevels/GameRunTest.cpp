// The real game with the example level: packed by the game's own tool, listed from the
// folder the settings name, picked on the custom-level page of the main menu, the script
// warning accepted, and the script's effect seen in the log, all from scripted clicks.
#include <gtest/gtest.h>
#include <string>
#include "support/GameRun.h"
#include "support/TempDir.h"

using testing_support::GameRun;
using testing_support::TempDir;

namespace {

const std::string kTests = std::string(GAME_DATA_DIR) + "/../tests/customlevels";

TEST(ExampleLevel, AHeadlessRunListsLoadsWarnsAndPlaysTheExamplePackage) {
    TempDir dir;
    GameRun pack;
    ASSERT_TRUE(pack.Start({"--pack-level", std::string(GAME_DATA_DIR) + "/custom/Example", dir / "levels/Example.brimlevel"}));
    ASSERT_EQ(pack.Wait(), 0) << pack.log;

    dir.Write("user/settings.json", R"({ "format": 1, "int": {}, "float": {}, "string": { "ROVUVEVEREVUROR_IZIRIRIR": ")" +
                                        dir / "levels" + R"(" } })");
    GameRun run;
    ASSERT_TRUE(run.Start({"--headless", "--scene", "Main Menu", "--user-dir", dir / "user", "--input",
                           kTests + "/play_example.json", "--frames", "200"}));
    EXPECT_EQ(run.Wait(), 0) << run.log;
    EXPECT_EQ(run.log, "") << "the terminal stays quiet";
    std::string log = dir.Read("user/game.log");
    EXPECT_NE(log.find("LEVEL NAME: SPINNER"), std::string::npos) << log;
    EXPECT_NE(log.find("LUA SCRIPTS FOUND, WARNING USER..."), std::string::npos) << log;
    EXPECT_NE(log.find("Example.brimlevel: scripts/spinner.lua: spinner started at (0.0, 3.0, 4.0)"), std::string::npos)
        << log;
    EXPECT_NE(log.find("spinner turned for a second"), std::string::npos) << log;
}

}  // namespace
