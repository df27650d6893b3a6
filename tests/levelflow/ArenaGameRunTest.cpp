// The built game plays the arena from an input file, as `game --input` would for a person:
// the course's straight run leads through the checkpoint into the arena, the husks of the
// first wave bite the player to death, R rebuilds the arena at the checkpoint and the player
// walks in again. Under the sanitizers this is the rebuild path of the real executable; the
// terminal stays as quiet as the README says.
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include "support/GameRun.h"
#include "support/TempDir.h"

TEST(ArenaGameRun, DyingInTheArenaAndPressingRRebuildsItWithoutAWordOnTheTerminal) {
    testing_support::TempDir scratch;
    testing_support::GameRun run;
    ASSERT_TRUE(run.Start({"--headless", "--user-dir", scratch / "user", "--scene", "Level 0-1", "--input",
                           GAME_DATA_DIR "/../tests/levelflow/arena_run.json", "--frames", "1100"}));
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_EQ(run.log, "") << "a headless run with --frames prints nothing";
    std::ifstream logFile(scratch / "user/game.log");
    std::stringstream text;
    text << logFile.rdbuf();
    EXPECT_NE(text.str().find("Hit Player!!!"), std::string::npos) << "the arena's husks reached the player";
    EXPECT_NE(text.str().find("respawned at checkpoint \"Checkpoint\", 1 room(s) rebuilt"), std::string::npos)
        << "R brought the player back to the checkpoint, not to the level's start";
}
