// What a person sees at the start of the sample level: the first-person camera on the
// player looks down the course, drawn by the real renderer (needs a GL context; skipped
// where none can be made). Set KEEP_SCREENSHOT to a path to keep the picture.
#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include "engine/data/SceneManager.h"
#include "engine/render/Camera.h"
#include "render/SampleScene.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace {

TEST(FirstPersonView, TheStartOfTheCourseIsSeenFromThePlayersEyes) {
    testing_support::TestWorld world;
    testing_support::GlWindow gl;
    if (!gl.Open()) GTEST_SKIP() << "no OpenGL context can be made here";
    ASSERT_NE(engine::SceneManager::Get().LoadSceneNow(game::scene::Level0_1), nullptr);
    world.Step(10);

    engine::GameObject* eye = engine::GameObject::FindWithTag(game::tag::MainCamera);
    ASSERT_NE(eye, nullptr);
    ASSERT_TRUE(eye->transform()->IsChildOf(engine::GameObject::FindWithTag(game::tag::Player)->transform()));
    engine::Camera* cam = eye->GetComponent<engine::Camera>();
    ASSERT_NE(cam, nullptr);

    engine::PixelImage img;
    ASSERT_TRUE(engine::RenderSystem::Get().ReadScreen(img));
    std::set<uint32_t> colours;
    for (int y = 0; y < img.height; y += 9)
        for (int x = 0; x < img.width; x += 9) {
            const uint8_t* p = img.At(x, y);
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 20u) << "a blank or flat picture";

    // Straight ahead is the low ceiling's face, below the middle the floor: both lit geometry.
    // Through the viewport: the camera may draw into a low-resolution target that the
    // presenter scales up to the screen, so its own pixels are not the screen's.
    auto at = [&](engine::Vector3 w) {
        engine::Vector3 v = cam->WorldToViewportPoint(w);
        return img.ColorAt(static_cast<int>(v.x * img.width), static_cast<int>(v.y * img.height));
    };
    engine::Color floor = at({-1, 0, 6});
    engine::Color ceilingFace = at({-1, 2.5f, 15});
    EXPECT_GT(floor.r + floor.g + floor.b, 0.1f);
    EXPECT_GT(ceilingFace.r + ceilingFace.g + ceilingFace.b, 0.1f);
    EXPECT_FALSE(floor == ceilingFace) << "the floor and the ceiling's face are told apart";

    if (const char* keep = std::getenv("KEEP_SCREENSHOT")) engine::RenderSystem::Get().SaveScreenshot(keep);
}

}  // namespace
