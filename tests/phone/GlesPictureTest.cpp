// The phones' drawing path against the desktop's: the rendering sample and the first level's
// first view drawn through OpenGL ES 3 and through desktop GL 3.3 make the same picture, to
// within what two compilers of one shader may differ by. Skipped where either context
// cannot be made.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include "engine/data/SceneManager.h"
#include "render/SampleScene.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using namespace engine;

namespace {

// Two pixels agree when no channel differs by more than this (0-255): the drivers may round
// a lit gradient or a dither threshold one level apart.
constexpr int kChannelTolerance = 10;
// Edges of triangles can land a pixel apart; this share of the picture may differ more.
constexpr double kOutlierShare = 0.01;

struct Comparison {
    double outliers = 0;  // share of pixels beyond the tolerance
    int worst = 0;
};

Comparison Compare(const PixelImage& a, const PixelImage& b) {
    Comparison c;
    long beyond = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
        c.worst = std::max(c.worst, d);
        if (d > kChannelTolerance) ++beyond;
    }
    c.outliers = static_cast<double>(beyond) / static_cast<double>(a.rgba.size() / 4);
    return c;
}

// Draws `frames` frames of what `build` makes in a fresh world on the asked-for path.
template <class Build>
bool Draw(bool gles, int frames, Build&& build, PixelImage& out) {
    Shader::ClearGlobals();
    testing_support::TestWorld world;
    testing_support::GlWindow gl;
    if (!gl.Open(1280, 720, gles)) return false;
    EXPECT_EQ(RenderSystem::Get().backend().gles(), gles);
    if (!build()) return false;
    world.Step(frames);
    const bool read = RenderSystem::Get().ReadScreen(out);
    gl.Close();
    Shader::ClearGlobals();
    RenderSettings::Reset();
    return read;
}

}  // namespace

TEST(GlesPicture, TheSampleSceneAndTheFirstLevelLookTheSameOnBothPaths) {
    struct Case {
        const char* name;
        int frames;
        bool (*build)();
    };
    const Case cases[] = {
        {"the rendering sample", 30,
         [] {
             testing_support::SampleScene scene;
             scene.Build();
             return true;
         }},
        // The level draws at its low internal resolution with colour precision and warping:
        // the presenter, the dither and the affine texture path are all in the picture.
        {"the first level", 60, [] { return SceneManager::Get().LoadSceneNow(game::scene::Level0_1) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage desktop, es;
        if (!Draw(false, c.frames, c.build, desktop)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
        if (!Draw(true, c.frames, c.build, es)) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made here";
        ASSERT_EQ(es.width, desktop.width);
        ASSERT_EQ(es.height, desktop.height);
        const Comparison cmp = Compare(desktop, es);
        EXPECT_LE(cmp.outliers, kOutlierShare) << "worst channel difference " << cmp.worst;
        if (const char* keep = std::getenv("KEEP_SCREENSHOT")) {
            desktop.SavePNG(std::string(keep) + "-" + c.name + "-gl.png");
            es.SavePNG(std::string(keep) + "-" + c.name + "-es.png");
        }
    }
}
