// The random-room mode as a player plays it: the built game, headless, walks forward from
// the start room with a scripted key; each exit it walks out of loads the next scene, and
// the terminal stays silent (the mode reports its loads to the log file only).
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace {

using testing_support::GamePath;
using testing_support::GameRun;

TEST(RandomRoomsRun, WalkingForwardPassesThreeRooms) {
    if (!std::filesystem::exists(GamePath())) GTEST_SKIP() << "the game is not built beside the tests";
    testing_support::TempDir scratch;
    GameRun run;
    ASSERT_TRUE(run.Start({"--headless", "--user-dir", scratch / "user", "--seed", "1", "--scene", "Random Rooms",
                           "--input", GAME_DATA_DIR "/../tests/world/random_rooms_walk.json", "--frames", "330"}));
    EXPECT_EQ(run.Wait(), 0) << run.log;
    EXPECT_EQ(run.log, "") << "nothing on the terminal";
    std::ifstream in(scratch / "user/game.log");
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    int loads = 0;
    for (size_t at = log.find("random rooms: scene"); at != std::string::npos; at = log.find("random rooms: scene", at + 1))
        ++loads;
    EXPECT_GE(loads, 3) << log;
    EXPECT_NE(log.find("random rooms: scene 3 of the mode after 0"), std::string::npos) << "a room leads to the hallway";
    EXPECT_NE(log.find("random rooms: scene 1 of the mode after 1"), std::string::npos) << "a hallway to the room";
}

}  // namespace
