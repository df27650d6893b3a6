// The under-water look as the built game draws it: the flooded hallway seen from inside its
// water turns the graybox walls and floor blue, where the dry hallway beside it stays grey.
// Needs a display (xvfb-run gives one); skipped where there is none.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "engine/render/Texture.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace {

// The average colour of the lower half of the picture: floor and walls, no sky.
struct Average {
    float r = 0, g = 0, b = 0;
};

Average LowerHalf(const std::string& scene, const testing_support::TempDir& scratch) {
    const std::string shot = scratch / (scene + ".png");
    testing_support::GameRun run;
    EXPECT_TRUE(run.Start({"--user-dir", scratch / "user", "--scene", scene, "--screenshot", shot, "--frames", "40"}));
    EXPECT_EQ(run.Wait(), 0) << run.log;
    engine::PixelImage img = engine::PixelImage::LoadPNG(shot);
    Average a;
    long n = 0;
    for (int y = img.height / 2; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            a.r += p[0];
            a.g += p[1];
            a.b += p[2];
            ++n;
        }
    if (n > 0) a = {a.r / n, a.g / n, a.b / n};
    return a;
}

TEST(WaterPicture, InsideTheWaterEverythingTurnsBlue) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display here; run under xvfb-run";
    if (!std::filesystem::exists(testing_support::GamePath())) GTEST_SKIP() << "the game is not built beside the tests";
    testing_support::TempDir scratch;
    const Average dry = LowerHalf("Random Hallway", scratch);
    const Average wet = LowerHalf("Random Hallway Rare", scratch);
    EXPECT_LT(dry.b, dry.r * 1.3f) << "the dry hallway is grey";
    EXPECT_GT(wet.b, wet.r * 2) << "under water the picture is blue";
}

}  // namespace
