// The first view of "Level 0-1" as the built game draws it in a window: surfaces read as lit
// rather than white, the crosshair stands out from what is behind it, and a lit wall keeps
// one hue across its gradient; on desktop GL and on OpenGL ES alike. Needs a display
// (xvfb-run gives one); skipped where there is none.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include "engine/render/Texture.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace {

// A pixel counts as near-white when its darkest channel is this bright or brighter (0-255).
constexpr int kNearWhite = 230;
// A block of the dither's 4x4 cells averages to the colour before quantising; single pixels
// of a dithered grey jump between neighbouring levels and have no stable hue of their own.
constexpr int kDitherCell = 4;

float Luminance(const uint8_t* p) { return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f; }

// Hue in degrees of an average colour.
float Hue(float r, float g, float b) {
    const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), c = hi - lo;
    if (c <= 0) return 0;
    float h = hi == r ? std::fmod((g - b) / c + 6.0f, 6.0f) : hi == g ? (b - r) / c + 2.0f : (r - g) / c + 4.0f;
    return h * 60.0f;
}

// The parameter: the game draws through OpenGL ES (`--gles`), as on phones.
class FirstView : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display here; run under xvfb-run";
        if (!std::filesystem::exists(testing_support::GamePath())) GTEST_SKIP() << "the game is not built beside the tests";
        const std::string shot = scratch / "first.png";
        testing_support::GameRun run;
        std::vector<std::string> args = {"--user-dir", scratch / "user", "--scene", "Level 0-1", "--screenshot", shot, "--frames", "60"};
        if (GetParam()) args.push_back("--gles");
        ASSERT_TRUE(run.Start(args));
        ASSERT_EQ(run.Wait(), 0) << run.log;
        img = engine::PixelImage::LoadPNG(shot);
        ASSERT_EQ(img.width, 1280);
        ASSERT_EQ(img.height, 720);
    }
    testing_support::TempDir scratch;
    engine::PixelImage img;
};

}  // namespace

TEST_P(FirstView, AtMostOnePixelInTwentyIsNearWhite) {
    long nearWhite = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            if (std::min({p[0], p[1], p[2]}) >= kNearWhite) ++nearWhite;
        }
    EXPECT_LE(nearWhite, static_cast<long>(img.width) * img.height / 20)
        << nearWhite << " near-white pixels: the lights blow the level out";
}

TEST_P(FirstView, TheCrosshairHoldsALightAndADarkPartAndStandsOutFromItsSurroundings) {
    const int cx = img.width / 2, cy = img.height / 2;
    constexpr int kMark = 12;      // half the crosshair's box with its rim (pixels)
    constexpr int kRing = 20;      // the surroundings: a square ring this far out and 4 px wide
    float background = 0;
    int ringCount = 0;
    for (int y = cy - kRing - 4; y <= cy + kRing + 4; ++y)
        for (int x = cx - kRing - 4; x <= cx + kRing + 4; ++x)
            if (std::max(std::abs(x - cx), std::abs(y - cy)) >= kRing) {
                background += Luminance(img.At(x, y));
                ++ringCount;
            }
    background /= static_cast<float>(ringCount);
    float lightest = 0, darkest = 1, contrast = 0;
    for (int y = cy - kMark; y <= cy + kMark; ++y)
        for (int x = cx - kMark; x <= cx + kMark; ++x) {
            const float l = Luminance(img.At(x, y));
            lightest = std::max(lightest, l);
            darkest = std::min(darkest, l);
            contrast = std::max(contrast, std::abs(l - background));
        }
    // White bars with a dark rim read over a white floor and a black wall alike.
    EXPECT_GT(lightest, 0.8f);
    EXPECT_LT(darkest, 0.2f);
    EXPECT_GT(contrast, 0.35f) << "surroundings at luminance " << background;
}

TEST_P(FirstView, ALitWallKeepsOneHueAcrossItsGradient) {
    // The left wall of the start corridor fills this patch of the first view (x from the left,
    // y from the bottom) and runs from near its lamp to the far end.
    constexpr int kX0 = 40, kX1 = 260, kY0 = 268, kY1 = 468;
    float lo = 360, hi = 0;
    for (int by = kY0; by < kY1; by += kDitherCell)
        for (int bx = kX0; bx < kX1; bx += kDitherCell) {
            float sum[3] = {0, 0, 0};
            for (int y = by; y < by + kDitherCell; ++y)
                for (int x = bx; x < bx + kDitherCell; ++x)
                    for (int c = 0; c < 3; ++c) sum[c] += img.At(x, y)[c];
            const float h = Hue(sum[0], sum[1], sum[2]);
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    EXPECT_LE(hi - lo, 12.0f) << "the wall's hue runs from " << lo << " to " << hi << " degrees";
}

INSTANTIATE_TEST_SUITE_P(Paths, FirstView, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "GLES" : "DesktopGL"; });
