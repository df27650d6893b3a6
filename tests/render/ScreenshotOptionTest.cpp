// `game --screenshot FILE --frames N` as a player or a script runs it: the built game opens
// its window on the sample level, writes the picture of frame N and exits with success; a
// run stopped before frame N writes nothing and says so in its exit status.
// Needs a display (xvfb-run gives one); skipped where there is none.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include "engine/render/Texture.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::GamePath;
using testing_support::GameRun;

class ScreenshotOption : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display here; run under xvfb-run";
        if (!fs::exists(GamePath())) GTEST_SKIP() << "the game is not built beside the tests";
    }
    std::vector<std::string> Args(const std::string& shot, const char* frames) {
        return {"--user-dir", scratch / "user", "--scene", "Level 0-1", "--seed", "1", "--screenshot", shot, "--frames", frames};
    }
    testing_support::TempDir scratch;
};

}  // namespace

TEST_F(ScreenshotOption, WritesThePictureOfTheAskedFrameAndSucceeds) {
    std::string shot = scratch / "shot.png";
    GameRun run;
    ASSERT_TRUE(run.Start(Args(shot, "10")));
    EXPECT_EQ(run.Wait(), 0) << run.log;
    EXPECT_NE(run.log.find("screenshot written to " + shot), std::string::npos) << run.log;
    engine::PixelImage img = engine::PixelImage::LoadPNG(shot);
    ASSERT_FALSE(img.empty());
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 9)
        for (int x = 0; x < img.width; x += 9) {
            const uint8_t* p = img.At(x, y);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 20u) << "the level is drawn, not a blank window";
}

TEST_F(ScreenshotOption, StoppedBeforeTheFrameItFailsAndWritesNothing) {
    std::string shot = scratch / "never.png";
    GameRun run;
    ASSERT_TRUE(run.Start(Args(shot, "1000000000")));
    ASSERT_TRUE(run.ReadUntil("running \"")) << run.log;
    kill(run.pid, SIGTERM);
    EXPECT_EQ(run.Wait(), 1) << run.log;
    EXPECT_NE(run.log.find("no screenshot written"), std::string::npos) << run.log;
    EXPECT_FALSE(fs::exists(shot));
}

TEST_F(ScreenshotOption, TheSameInputDrawsTheSamePictureTwiceWithoutASeed) {
    // The revolver's charge shakes the gun by random offsets: with a seed of its own each
    // run would draw it elsewhere.
    const std::string script = scratch / "charge.json";
    std::ofstream(script) << R"({ "steps": [ { "frame": 20, "hold": "mouse/right", "frames": 40 } ] })";
    std::vector<std::vector<uint8_t>> pictures;
    for (const char* name : {"first.png", "second.png"}) {
        const std::string shot = scratch / name;
        GameRun run;
        ASSERT_TRUE(run.Start({"--user-dir", scratch / "user", "--scene", "Level 0-1", "--input", script, "--screenshot", shot, "--frames", "40"}));
        ASSERT_EQ(run.Wait(), 0) << run.log;
        engine::PixelImage img = engine::PixelImage::LoadPNG(shot);
        ASSERT_FALSE(img.empty());
        pictures.push_back(img.rgba);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]) << "two runs of the same input drew different pictures";
}

TEST(GameOptions, AnEmptyValueIsAUsageErrorNotAnOptionLeftOut) {
    // `--input "$SCRIPT"` with the variable unset must not quietly play without the script
    // (or take no screenshot and succeed).
    for (const char* option : {"--input", "--screenshot", "--data", "--user-dir", "--scene"}) {
        GameRun run;
        ASSERT_TRUE(run.Start({"--headless", "--frames", "1", option, ""}));
        EXPECT_EQ(run.Wait(), 2) << option << "\n" << run.log;
        EXPECT_NE(run.log.find(std::string("error: ") + option + " needs a value"), std::string::npos) << run.log;
    }
}
