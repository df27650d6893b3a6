// The pause menu played in a real window from input files, as `game --input` reads them:
// Escape darkens the view under the menu; on the controls page a click on Jump and a press
// of Tab rebind it; after Back and Resume a tap of Tab lifts the view, and the binding is in
// the settings file the run leaves behind.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "engine/render/Texture.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testing_support::GamePath;
using testing_support::GameRun;

// Window pixels from the lower left, at the game's 1280 x 720 window.
constexpr const char* kEscape = R"({ "frame": 30, "press": "Escape" })";
constexpr const char* kRebindJumpToTab = R"(
    { "frame": 40, "mouse": { "position": [640, 300] } }, { "frame": 42, "press": "mouse/left" },
    { "frame": 45, "mouse": { "position": [1000, 620] } }, { "frame": 46, "press": "mouse/left" },
    { "frame": 50, "mouse": { "position": [450, 320] } }, { "frame": 52, "press": "mouse/left" },
    { "frame": 60, "press": "Tab" },
    { "frame": 70, "mouse": { "position": [840, 115] } }, { "frame": 72, "press": "mouse/left" },
    { "frame": 75, "mouse": { "position": [310, 60] } }, { "frame": 76, "press": "mouse/left" },
    { "frame": 80, "mouse": { "position": [640, 480] } }, { "frame": 82, "press": "mouse/left" })";

class PauseWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display here; run under xvfb-run";
        if (!fs::exists(GamePath())) GTEST_SKIP() << "the game is not built beside the tests";
    }
    // Runs the steps to the frame and returns the picture of it; the user folder is per run.
    engine::PixelImage Play(const std::string& name, const std::string& steps, int frames) {
        const std::string script = scratch / (name + ".json");
        std::ofstream(script) << "{ \"steps\": [" << steps << "] }";
        const std::string shot = scratch / (name + ".png");
        GameRun run;
        EXPECT_TRUE(run.Start({"--user-dir", scratch / name, "--scene", "Level 0-1", "--input", script, "--frames", std::to_string(frames),
                               "--screenshot", shot}));
        EXPECT_EQ(run.Wait(), 0) << run.log;
        return engine::PixelImage::LoadPNG(shot);
    }
    std::string Settings(const std::string& name) {
        std::ifstream in(scratch / (name + "/settings.json"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static double Brightness(const engine::PixelImage& img) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < img.height; y += 8)
            for (int x = 0; x < img.width; x += 8, ++n) {
                const uint8_t* p = img.At(x, y);
                sum += p[0] + p[1] + p[2];
            }
        return n ? sum / n : 0;
    }
    static double Difference(const engine::PixelImage& a, const engine::PixelImage& b) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < a.height; y += 8)
            for (int x = 0; x < a.width; x += 8, ++n)
                for (int c = 0; c < 3; ++c) sum += std::abs(a.At(x, y)[c] - b.At(x, y)[c]);
        return n ? sum / n : 0;
    }
    testing_support::TempDir scratch;
};

}  // namespace

TEST_F(PauseWindow, EscapeShowsTheMenuOverADarkenedView) {
    const engine::PixelImage playing = Play("playing", "", 60);
    const engine::PixelImage paused = Play("paused", kEscape, 60);
    ASSERT_FALSE(playing.empty());
    ASSERT_FALSE(paused.empty());
    EXPECT_LT(Brightness(paused), Brightness(playing) * 0.6);
}

TEST_F(PauseWindow, JumpRebindToTabOnTheControlsPageThenTabJumpsAfterResuming) {
    const std::string rebind = std::string(kEscape) + "," + kRebindJumpToTab;
    const engine::PixelImage standing = Play("standing", rebind, 115);
    const engine::PixelImage jumped = Play("jumped", rebind + R"(, { "frame": 100, "press": "Tab" })", 115);
    ASSERT_FALSE(standing.empty());
    ASSERT_FALSE(jumped.empty());
    EXPECT_NE(Settings("standing").find("\"KeyJump\": 9"), std::string::npos) << Settings("standing");
    EXPECT_GT(Brightness(standing), 100) << "the menu is closed again";
    EXPECT_GT(Difference(standing, jumped), 10) << "Tab lifted the view";
}
