// The weapon in the first-person picture of "Level 0-1" as the built game draws it: the
// first frame already shows the armed, lit start; a shot's beam leaves the revolver's muzzle;
// pressed against a wall, the revolver is still drawn whole. Runs the game with scripted
// input under a display (xvfb-run gives one); skipped where there is none.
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

// The dither repeats every 4 low-resolution pixels, 8 screen pixels: blocks this size
// average it away and keep the colour the surface really has.
constexpr int kBlock = 8;

float Luminance(const uint8_t* p) { return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f; }

int ColourDistance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class ViewModel : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display here; run under xvfb-run";
        if (!std::filesystem::exists(testing_support::GamePath())) GTEST_SKIP() << "the game is not built beside the tests";
    }

    // The picture of frame `frames`, played with the input script `script` (none when empty).
    engine::PixelImage Shot(int frames, const std::string& script = "") {
        const std::string name = "shot" + std::to_string(++runs_);
        std::vector<std::string> args = {"--user-dir", scratch / "user", "--scene", "Level 0-1", "--frames",
                                         std::to_string(frames), "--screenshot", scratch / (name + ".png")};
        if (!script.empty()) {
            scratch.Write(name + ".json", script);
            args.insert(args.end(), {"--input", scratch / (name + ".json")});
        }
        testing_support::GameRun run;
        engine::PixelImage img;
        if (!run.Start(args)) {
            ADD_FAILURE() << "the game did not start";
            return img;
        }
        EXPECT_EQ(run.Wait(), 0) << run.log;
        img = engine::PixelImage::LoadPNG(scratch / (name + ".png"));
        EXPECT_EQ(img.width, 1280);
        EXPECT_EQ(img.height, 720);
        return img;
    }

    testing_support::TempDir scratch;
    int runs_ = 0;
};

// Pixels that connect to (x, y) through pixels unlike `background` (by more than `tolerance`).
long ConnectedUnlike(const engine::PixelImage& img, int x, int y, const uint8_t* background, int tolerance) {
    std::vector<char> seen(static_cast<size_t>(img.width) * img.height, 0);
    std::vector<std::pair<int, int>> todo = {{x, y}};
    long count = 0;
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
        char& s = seen[static_cast<size_t>(py) * img.width + px];
        if (s || ColourDistance(img.At(px, py), background) <= tolerance) continue;
        s = 1;
        ++count;
        todo.insert(todo.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    return count;
}

}  // namespace

TEST_F(ViewModel, TheFirstFrameDrawsAsTheSecondDoes) {
    const engine::PixelImage first = Shot(1), second = Shot(2);
    ASSERT_EQ(first.rgba.size(), second.rgba.size());
    // Between two frames the view moves a little (the start trigger shakes the camera): a
    // block of the first that matches no block near it in the second shows something drawn
    // in one and not the other (a lamp, the gun, a stray text). A first frame without the
    // start lamp is dimmer all over.
    const int cols = first.width / kBlock, rows = first.height / kBlock;
    auto blockLuminance = [&](const engine::PixelImage& img) {
        std::vector<float> out(static_cast<size_t>(cols) * rows, 0);
        for (int y = 0; y < rows * kBlock; ++y)
            for (int x = 0; x < cols * kBlock; ++x) out[(y / kBlock) * cols + x / kBlock] += Luminance(img.At(x, y));
        for (float& v : out) v /= kBlock * kBlock;
        return out;
    };
    const std::vector<float> a = blockLuminance(first), b = blockLuminance(second);
    constexpr float kChanged = 0.04f;
    int changed = 0;
    double sumA = 0, sumB = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const float v = a[r * cols + c];
            sumA += v;
            sumB += b[r * cols + c];
            float nearest = 1;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = std::clamp(r + dr, 0, rows - 1), cc = std::clamp(c + dc, 0, cols - 1);
                    nearest = std::min(nearest, std::abs(v - b[rr * cols + cc]));
                }
            if (nearest > kChanged) ++changed;
        }
    EXPECT_NEAR(sumA / sumB, 1.0, 0.02) << "the first frame is " << sumA / (rows * cols) << " bright, the second "
                                        << sumB / (rows * cols);
    EXPECT_LE(changed, rows * cols / 20) << changed << " of " << rows * cols
                                          << " blocks change from the first frame to the second";
}

TEST_F(ViewModel, AShotsBeamLeavesTheRevolversMuzzle) {
    // Looking up into the sky, so that the beam and the gun stand out against one colour.
    struct Case {
        const char* what;
        const char* fire;  // the script's steps that fire
        int frame;         // the first frame that shows the beam
    };
    const Case cases[] = {
        {"the normal shot", R"({"frame": 60, "hold": "mouse/left", "frames": 1})", 61},
        {"the charged shot", R"({"frame": 60, "hold": "mouse/right", "frames": 45})", 107},
    };
    for (const Case& c : cases) {
        const std::string script = std::string(R"({ "steps": [ {"frame": 5, "mouse": {"delta": [0, 400]}},
            {"frame": 6, "mouse": {"delta": [0, 0]}}, )") + c.fire + "] }";
        const engine::PixelImage img = Shot(c.frame, script);
        if (img.rgba.empty()) continue;
        const int cx = img.width / 2, cy = img.height / 2;
        uint8_t sky[3];
        std::copy(img.At(cx, cy + 200), img.At(cx, cy + 200) + 3, sky);  // y from the bottom: above the view's centre
        constexpr int kSkyTolerance = 40;  // the dither moves each channel by a level or so
        // The beam runs from the muzzle, below and right of the centre, to the aim: a short
        // way out from the crosshair it is the only thing in the sky.
        constexpr int kOut = 40;
        int bx = -1, by = -1;
        for (int d = -kOut; d <= kOut && bx < 0; ++d)
            for (int e : {-kOut, kOut}) {
                if (ColourDistance(img.At(cx + e, cy + d), sky) > kSkyTolerance) bx = cx + e, by = cy + d;
                else if (ColourDistance(img.At(cx + d, cy + e), sky) > kSkyTolerance) bx = cx + d, by = cy + e;
                if (bx >= 0) break;
            }
        ASSERT_GE(bx, 0) << c.what << ": no beam near the aim";
        // Joined to the beam without a gap of sky, the gun: far more than a line and a flash.
        constexpr long kGunPixels = 8000;
            EXPECT_GT(ConnectedUnlike(img, bx, by, sky, kSkyTolerance), kGunPixels)
            << c.what << ": the beam does not start at the gun";
    }
}

TEST_F(ViewModel, TheRevolverIsDrawnWholeWithThePlayerAgainstAWall) {
    // A quarter turn to the right, then walking into the corridor's wall until pressed to it.
    const engine::PixelImage img = Shot(90, R"({ "steps": [ {"frame": 5, "mouse": {"delta": [900, 0]}},
        {"frame": 6, "mouse": {"delta": [0, 0]}}, {"frame": 10, "hold": "W", "frames": 50} ] })");
    ASSERT_FALSE(img.rgba.empty());
    // The wall fills the view; the gun sits below and right of the centre.
    const uint8_t* wall = img.At(img.width / 4, img.height * 3 / 4);
    constexpr int kWallTolerance = 60;
    long gun = 0;
    for (int y = 0; y < img.height / 2; ++y)
        for (int x = img.width / 2; x < img.width; ++x)
            if (ColourDistance(img.At(x, y), wall) > kWallTolerance) ++gun;
    // The whole revolver covers about 13,600 pixels here; one that sinks into the wall keeps
    // only its grip and the back of its frame, about half of that.
    constexpr long kWholeGun = 11000;
    EXPECT_GT(gun, kWholeGun) << gun << " pixels of the gun show in front of the wall";
}
