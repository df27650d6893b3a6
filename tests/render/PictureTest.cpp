// What the GL backend draws, read back from the picture: the sample scene shows lit
// geometry, the line in its colour where it must be and particles; a low-resolution target
// shown through a point-filtered quad makes blocks; colour precision leaves few levels.
// Each runs on desktop GL 3.3 and on OpenGL ES 3 (the phones' path). These need a GL
// context; where none can be made at all they are skipped with the reason.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <set>
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "render/SampleScene.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::GlWindow;
using testing_support::SampleScene;
using testing_support::TestWorld;

namespace {

// The parameter: drawing through OpenGL ES.
class Picture : public ::testing::TestWithParam<bool> {
protected:
    // The context must be open before the scene is built. A skip here keeps the test body from
    // running, but TearDown still runs and closes the window.
    void SetUp() override {
        Shader::ClearGlobals();
        if (!gl.Open(1280, 720, GetParam()))
            GTEST_SKIP() << "no " << (GetParam() ? "OpenGL ES 3.0" : "OpenGL 3.3")
                         << " context can be made here (no display or driver); picture tests skipped";
        // Without this check the ES run could draw on a desktop context and pass without testing
        // the other path.
        ASSERT_EQ(RenderSystem::Get().backend().gles(), GetParam()) << "the backend draws on the context asked for";
        scene.Build();
    }
    void TearDown() override {
        // Global shader values and render settings outlive the fixture, and tests here change
        // both, so they are put back for whichever test runs next.
        Shader::ClearGlobals();
        RenderSettings::Reset();
        gl.Close();
    }
    // Steps the world and reads back only the last frame. A failed read is recorded but does not
    // end the test, because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    PixelImage Frame(int frames = 1) {
        world.Step(frames);
        PixelImage img;
        EXPECT_TRUE(RenderSystem::Get().ReadScreen(img));
        return img;
    }
    static Vector2 ScreenOf(Camera* cam, Vector3 world) {
        // Screen points have y growing upward from the bottom, and images are indexed with the
        // same rows, so results go into ColorAt without a flip.
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The sample camera draws into a target kBlock times smaller than the screen, which an
    // orthographic presenter shows through a point-filtered quad, as the levels do.
    std::shared_ptr<RenderTexture> ShowThroughLowResolutionTarget(int block) {
        // The size follows from the 1280 × 720 window opened in SetUp: a block of 8 gives 160 ×
        // 90. Blocks that do not divide both sides evenly would not line up with the screen's
        // pixels.
        auto target = std::make_shared<RenderTexture>(1280 / block, 720 / block);
        target->filterMode = FilterMode::Point;
        scene.camera->targetTexture = target;
        // The sample camera leaves out layer 31 and the presenter sees nothing else. So the quad
        // never shows up in the target it displays, and the scene is not drawn a second time over
        // it.
        scene.camera->cullingMask = ~(1 << 31);
        GameObject* screen = CreatePrimitive(PrimitiveType::Quad, "Screen");
        screen->SetLayer(31);
        screen->transform()->SetPosition({500, 0, 1});
        // The orthographic size is half the view's height, so 0.5 shows exactly 1 unit of height
        // and 16/9 of width in a 16:9 window. The quad has those measures and fills the view edge
        // to edge.
        screen->transform()->SetLocalScale({16.0f / 9.0f, 1, 1});
        auto mat = std::make_shared<Material>(Shader::unlit());
        mat->SetMainTexture(target);
        screen->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
        GameObject* presenterGo = GameObject::Create("Virtual Camera");
        presenterGo->transform()->SetPosition({500, 0, 0});
        auto* presenter = presenterGo->AddComponent<Camera>();
        presenter->orthographic = true;
        presenter->orthographicSize = 0.5f;
        presenter->cullingMask = 1 << 31;
        // Lower depth draws first, so the target is filled before the presenter shows it; the
        // other way round the quad would lag a frame behind.
        presenter->depth = 10;
        presenter->clearFlags = CameraClearFlags::SolidColor;
        // Magenta marks the screen wherever the quad leaves a gap, which the block test counts.
        presenter->backgroundColor = Color::magenta();
        return target;
    }
    // The tolerance holds for each channel alone, and alpha is not compared.
    static bool Near(Color a, Color b, float tol) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }

    TestWorld world;  // before the window, so the window closes last
    GlWindow gl;
    SampleScene scene;
};

}  // namespace

TEST_P(Picture, SampleSceneShowsLitGeometryTheLineAndParticles) {
    // Half a second of steps gives the fountain time to fill before its particles are counted.
    PixelImage img = Frame(30);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            const uint8_t* p = img.At(x, y);
            // Packs red, green and blue into one number, so the set counts distinct colours and
            // ignores alpha.
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 50u) << "a blank or flat picture";

    Vector2 mid = ScreenOf(scene.camera, (scene.line->positions[0] + scene.line->positions[1]) * 0.5f);
    EXPECT_TRUE(Near(img.ColorAt(static_cast<int>(mid.x), static_cast<int>(mid.y)), SampleScene::kLineColor, 0.02f))
        << "the line's colour at its middle";
    Vector2 above = ScreenOf(scene.camera, scene.line->positions[0] * 0.5f + Vector3(0, 0.5f, -2.5f));
    EXPECT_FALSE(Near(img.ColorAt(static_cast<int>(above.x), static_cast<int>(above.y)), SampleScene::kLineColor, 0.1f))
        << "and not beside it";

    testing_support::TempDir scratch;
    std::string path = scratch / "sample_scene.png";
    // Saved before the world steps again, so the file and img come from the same frame and can be
    // compared byte for byte.
    ASSERT_TRUE(RenderSystem::Get().SaveScreenshot(path));
    // KEEP_SCREENSHOT names a path for a second copy, one that stays after the scratch directory;
    // the test's result does not depend on it.
    if (const char* keep = std::getenv("KEEP_SCREENSHOT")) RenderSystem::Get().SaveScreenshot(keep);
    PixelImage back = PixelImage::LoadPNG(path);
    ASSERT_EQ(back.width, img.width);
    EXPECT_EQ(back.rgba, img.rgba) << "the PNG holds the picture as drawn, bottom row last";

    // The box's face toward the camera: red, and brighter than the ambient light alone makes it.
    Vector2 face = ScreenOf(scene.camera, scene.box->transform()->position() + Vector3(0, 0, -1.0f));
    Color lit = img.ColorAt(static_cast<int>(face.x), static_cast<int>(face.y));
    EXPECT_GT(lit.r, lit.g + 0.2f) << "the box is red";
    scene.sun->SetEnabled(false);
    for (Light* l : RenderSystem::Get().lights()) l->SetEnabled(false);
    PixelImage dark = Frame(1);
    // The same pixel as before: camera and box have not moved, so the drop in red comes from the
    // lights alone.
    Color unlit = dark.ColorAt(static_cast<int>(face.x), static_cast<int>(face.y));
    EXPECT_GT(lit.r, unlit.r + 0.15f) << "lights brighten the box";

    int yellow = 0;
    Vector2 fountain = ScreenOf(scene.camera, scene.particles->transform()->position() + Vector3(0, 1.5f, 0));
    // Searches a square of 241 pixels a side around a point 1.5 units above the system. It reads
    // the first picture, taken with the lights still on, and skips pixels beyond the image's edge.
    for (int y = -120; y <= 120; ++y)
        for (int x = -120; x <= 120; ++x) {
            int px = static_cast<int>(fountain.x) + x, py = static_cast<int>(fountain.y) + y;
            if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
            Color c = img.ColorAt(px, py);
            // Yellow is high red and green with little blue, which rules out white and grey
            // surfaces.
            if (c.r > 0.6f && c.g > 0.6f && c.b < 0.35f) ++yellow;
        }
    EXPECT_GT(scene.particles->particleCount(), 20);
    EXPECT_GT(yellow, 100) << "particles show around the fountain";

}

TEST_P(Picture, LowResolutionTargetShownThroughPointFilteringMakesBlocks) {
    constexpr int kBlock = 8;
    auto target = ShowThroughLowResolutionTarget(kBlock);

    PixelImage img = Frame(20);
    int mismatched = 0, magenta = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            // The lower corner of the block that holds this pixel: (643, 365) is compared with
            // (640, 360). If each pixel equals its corner, the whole block has one colour.
            const uint8_t* corner = img.At(x - x % kBlock, y - y % kBlock);
            if (p[0] != corner[0] || p[1] != corner[1] || p[2] != corner[2]) ++mismatched;
            // An exact match is enough, as the presenter's clear colour reaches the screen
            // unblended.
            if (p[0] == 255 && p[1] == 0 && p[2] == 255) ++magenta;
        }
    EXPECT_EQ(mismatched, 0) << "every 8×8 block is one colour";
    EXPECT_EQ(magenta, 0) << "the quad fills the view";

    PixelImage small;
    ASSERT_TRUE(RenderSystem::Get().ReadTexture(*target, small));
    EXPECT_EQ(small.width, 160);
    const uint8_t* a = small.At(80, 45);
    // Texel (80, 45) covers screen pixels 640 to 647 by 360 to 367. The offsets 3 and 5 pick a
    // pixel inside that block, away from its edges.
    const uint8_t* b = img.At(80 * kBlock + 3, 45 * kBlock + 5);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 3), std::vector<uint8_t>(b, b + 3)) << "the upscale shows the target's texel";
}

TEST_P(Picture, ColourPrecisionLeavesOnlyItsLevels) {
    // Four levels per channel are 255 / 3 = 85 apart, which gives the values 0, 85, 170 and 255
    // checked below.
    Shader::SetGlobalInt("_ColorPrecision", 4);
    PixelImage img = Frame(2);
    std::set<int> levels;
    // The three channels go into one set, since the same levels hold for each of them.
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3)
            for (int c = 0; c < 3; ++c) levels.insert(img.At(x, y)[c]);
    EXPECT_GE(levels.size(), 3u) << "the picture is not blank";
    // Background, lit and blended surfaces alike.
    for (int v : levels) EXPECT_TRUE(v == 0 || v == 85 || v == 170 || v == 255) << "level " << v;
}

TEST_P(Picture, EachKindOfLightReachesWhereItShouldAndNoFurther) {
    // Particles move between frames and would disturb the comparison of one picture with another.
    scene.particles->gameObject()->SetActive(false);
    for (Light* l : RenderSystem::Get().lights()) l->SetEnabled(false);
    // Two patches of floor in the open, left and right of the view's middle.
    const Vector3 left{-3, 0, -3}, right{3, 0, -3};
    auto floorAt = [&](const PixelImage& img, Vector3 at) {
        Vector2 s = ScreenOf(scene.camera, at);
        return img.ColorAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    // Taken with no light on, this is the level that each case's gain is measured from, so ambient
    // light cancels out.
    const PixelImage dark = Frame(1);
    struct Case {
        const char* rule;
        LightType type;
        Vector3 position, euler;
        float range, spotAngle;
        bool lightsLeft, lightsRight;
    };
    // The lamp hangs 1 above the left patch and about 6.1 from the right one, far past its range
    // of 2. The spot's range of 10 reaches both patches, but from 3 up the right one lies about 63
    // degrees off its axis, so the cone alone keeps it dark. The sun has no position that matters,
    // only a direction.
    const Case cases[] = {
        {"a lamp lights within its range only", LightType::Point, {-3, 1, -3}, {}, 2, 30, true, false},
        {"a spot lights inside its cone only", LightType::Spot, {-3, 3, -3}, {90, 0, 0}, 10, 30, true, false},
        {"a sun lights every patch", LightType::Directional, {}, {90, 0, 0}, 10, 30, true, true},
    };
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create(c.rule);
        go->transform()->SetPosition(c.position);
        go->transform()->SetEulerAngles(c.euler);
        auto* light = go->AddComponent<Light>();
        light->type = c.type;
        light->range = c.range;
        light->spotAngle = c.spotAngle;
        const PixelImage img = Frame(1);
        // Both patches are checked in each case: light that fails to arrive is as wrong as light
        // that spills over.
        for (auto [at, lit] : {std::pair{left, c.lightsLeft}, std::pair{right, c.lightsRight}}) {
            const float gain = floorAt(img, at).r - floorAt(dark, at).r;
            if (lit) EXPECT_GT(gain, 0.15f) << c.rule << " (x " << at.x << ")";
            else EXPECT_LT(gain, 0.02f) << c.rule << " (x " << at.x << ")";
        }
        // Removed at once and not at the end of a step, so the next case's frame is lit by its own
        // light only.
        DestroyImmediate(go);
    }
}

TEST_P(Picture, AFrameDrawnStraightIntoTheWindowMatchesOneCopiedThere) {
    scene.particles->gameObject()->SetActive(false);  // the same picture frame after frame
    // Quantising has to be on, or the plain camera below would not differ from the sample camera
    // and the frame would not need the detour.
    Shader::SetGlobalInt("_ColorPrecision", 32);
    const PixelImage direct = Frame(2);
    // A screen camera that keeps full colour beside the quantised one sends the frame
    // through a picture of its own, copied into the window at the end; it draws nothing.
    auto* plain = GameObject::Create("Plain Camera")->AddComponent<Camera>();
    plain->colorPrecision = false;
    // With nothing cleared, no layer in its mask and a depth that puts it later, this camera
    // leaves the finished picture as it is.
    plain->clearFlags = CameraClearFlags::Nothing;
    plain->cullingMask = 0;
    plain->depth = 5;
    const PixelImage copied = Frame(1);
    ASSERT_EQ(copied.width, direct.width);
    // There is no tolerance: each byte must agree, so a rounding difference in the copy would show
    // as well.
    EXPECT_TRUE(copied.rgba == direct.rgba) << "the two ways to the window show the same frame";
}

TEST_P(Picture, SkyFogAndLightMasksColourTheView) {
    auto sky = Material::Create("Skybox");
    // Tint and horizon differ only in red and green, so the low red checked below tells the blue
    // overhead from the white near the horizon.
    sky->SetColor("_Tint", Color(0, 0, 1));
    sky->SetColor("_HorizonColor", Color(1, 1, 1));
    RenderSettings::skybox = sky;
    scene.camera->clearFlags = CameraClearFlags::Skybox;
    scene.camera->transform()->SetEulerAngles({-80, 0, 0});  // nearly straight up
    PixelImage up = Frame(1);
    Color top = up.ColorAt(640, 700);
    EXPECT_LT(top.r, 0.25f) << "looking up shows the sky's zenith colour";
    EXPECT_GT(top.b, 0.8f);

    // Thick fog hides the box in the fog's colour.
    scene.camera->transform()->SetPosition({0, 3, -9});
    scene.camera->transform()->LookAt(Vector3(0, 1, 0));
    Vector3 face = scene.box->transform()->position() + Vector3(0, 0, -1.0f);
    // Worked out once and used for the frames that follow, since camera and box stay where they
    // are from here on.
    Vector3 at = scene.camera->WorldToScreenPoint(face);
    Color clear = Frame(1).ColorAt(static_cast<int>(at.x), static_cast<int>(at.y));
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Exponential;
    // Exponential fog lets through about e^(-density × distance): at density 2 and 3 units that is
    // e^-6, a quarter of a percent, so the box's own colour all but vanishes.
    RenderSettings::fogDensity = 2;
    RenderSettings::fogColor = Color(0, 1, 1);
    Color fogged = Frame(1).ColorAt(static_cast<int>(at.x), static_cast<int>(at.y));
    // The frame without fog has to show the red box at this pixel, or the cyan found there later
    // would not prove that fog covered it.
    EXPECT_GT(clear.r, 0.4f);
    EXPECT_LT(clear.b, 0.3f) << "the box hides the sky behind it, in its own red";
    EXPECT_TRUE(fogged.r < 0.05f && fogged.g > 0.95f && fogged.b > 0.95f) << "fog colour over the box";
    // Fog would hide the change in lighting measured next.
    RenderSettings::fog = false;

    // A light leaves out the layers its mask does not name.
    for (Light* l : RenderSystem::Get().lights()) l->cullingMask = ~(1 << 9);
    // No light reaches layer 9 now, but the box is not on it yet. This frame is the lit reference,
    // and moving the box is the only change before the next one.
    Color lit = Frame(1).ColorAt(static_cast<int>(at.x), static_cast<int>(at.y));
    scene.box->gameObject()->SetLayer(9);
    Color masked = Frame(1).ColorAt(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(lit.r, masked.r + 0.15f) << "the box on a masked-out layer gets only ambient light";
}

TEST_P(Picture, AWorldPanelIsDrawnAtItsCamerasScaleAndHiddenByWhatStandsInFront) {
    constexpr int kBlock = 8;
    ShowThroughLowResolutionTarget(kBlock);
    // A cyan panel 2 by 1 units in front of the sample, facing the camera.
    const Vector3 centre{0, 2.5f, -6};
    GameObject* panelGo = GameObject::Create("Panel");
    panelGo->transform()->SetPosition(centre);
    // The panel's forward points away from the camera, so the camera looks at it from the side it
    // is read from, square on and undistorted.
    panelGo->transform()->SetRotation(Quaternion::LookRotation(centre - scene.camera->transform()->position()));
    auto* rect = panelGo->AddComponent<RectTransform>();
    // On a world space canvas these are world units, so the corners lie at ±1 and ±0.5 around the
    // centre, the points projected below.
    rect->sizeDelta = {2, 1};
    panelGo->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    GameObject* fill = GameObject::Create("Fill");
    fill->transform()->SetParent(panelGo->transform(), false);
    auto* fillRect = fill->AddComponent<RectTransform>();
    // Anchors at opposite corners of the parent with no extra size stretch the fill over the whole
    // panel.
    fillRect->anchorMin = {0, 0};
    fillRect->anchorMax = {1, 1};
    fillRect->sizeDelta = {0, 0};
    fill->AddComponent<Image>()->color = Color(0, 1, 1);

    // Finds the smallest rectangle around the cyan pixels and counts them. With none found the
    // rectangle comes out with negative size, so callers must look at count before using it.
    auto cyanBox = [](const PixelImage& img, int& count) {
        Rect box;
        int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
        count = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* p = img.At(x, y);
                // Allows some deviation from pure cyan in each channel.
                if (p[0] > 40 || p[1] < 215 || p[2] < 215) continue;
                ++count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        // The last column and row belong to the box, hence the + 1: pixels 8 to 15 are 8 wide.
        return Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 + 1 - x0), static_cast<float>(y1 + 1 - y0));
    };
    // Where the camera puts the panel's corners in its target, scaled up to the screen.
    float ex0 = 1e9f, ey0 = 1e9f, ex1 = -1e9f, ey1 = -1e9f;
    for (Vector2 c : {Vector2(-1, -0.5f), Vector2(-1, 0.5f), Vector2(1, 0.5f), Vector2(1, -0.5f)}) {
        // The sample camera draws into the small target, so its screen points are in target
        // pixels. Times 8 they become window pixels: (80, 45) turns into (640, 360).
        Vector3 s = scene.camera->WorldToScreenPoint(panelGo->transform()->TransformPoint({c.x, c.y, 0})) * kBlock;
        ex0 = std::min(ex0, s.x), ey0 = std::min(ey0, s.y), ex1 = std::max(ex1, s.x), ey1 = std::max(ey1, s.y);
    }
    int seen = 0;
    Rect box = cyanBox(Frame(20), seen);
    ASSERT_GT(seen, 0) << "the panel shows";
    // An edge can only fall on a texel's border, and one texel is kBlock pixels wide on the
    // screen, so that is the tolerance.
    EXPECT_NEAR(box.xMin(), ex0, kBlock);
    EXPECT_NEAR(box.xMax(), ex1, kBlock);
    EXPECT_NEAR(box.yMin(), ey0, kBlock);
    EXPECT_NEAR(box.yMax(), ey1, kBlock);
    // The bounding box alone would also fit an outline or a few scattered pixels; the count shows
    // that the area is filled. The missing fifth leaves room for edge texels that are not drawn.
    EXPECT_GT(seen, 0.8f * (ex1 - ex0) * (ey1 - ey0)) << "and fills its place";

    GameObject* wall = CreatePrimitive(PrimitiveType::Cube, "Wall");
    // The wall stands 1.5 units nearer to the camera than the panel and, at 5 by 3, is larger than
    // it on each side.
    wall->transform()->SetPosition({0, 2.5f, -7.5f});
    wall->transform()->SetLocalScale({5, 3, 0.2f});
    // Only the count matters here; the returned rectangle means nothing when no cyan is left.
    cyanBox(Frame(1), seen);
    EXPECT_EQ(seen, 0) << "a wall in front hides the panel";
}

// Each test above runs twice, with false for desktop GL and true for ES, and the function puts the
// path's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Paths, Picture, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "GLES" : "DesktopGL"; });
