// The outline pass as the GL backend draws it: a rim of the outline's colour around a sphere
// while the outline is on, nothing there while it is off, and the sphere itself untouched.
// Needs a GL context; skipped with the reason where none can be made.
#include <gtest/gtest.h>
#include "engine/render/Camera.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "render/SampleScene.h"
#include "support/TestWorld.h"

namespace {
using namespace engine;

bool Near(Color a, Color b) { return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f; }
}  // namespace

TEST(OutlinePicture, ARimOfTheOutlineColourShowsOnlyWhileItIsOn) {
    testing_support::TestWorld world;
    testing_support::GlWindow gl;
    if (!gl.Open()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here; the outline picture is not checked";
    RenderSettings::Reset();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 0, 1};
    GameObject* ball = CreatePrimitive(PrimitiveType::Sphere, "Ball");
    auto* outline = ball->AddComponent<Outline>();
    outline->color = Color(0, 1, 0, 1);
    outline->width = 0.15f;

    auto pixel = [&](Vector3 at) {
        world.Step();
        PixelImage img;
        EXPECT_TRUE(RenderSystem::Get().ReadScreen(img));
        Vector3 s = cam->WorldToScreenPoint(at);
        return img.ColorAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Vector3 rim(0.58f, 0, 0), centre(0, 0, -0.5f);
    EXPECT_TRUE(Near(pixel(rim), Color(0, 1, 0)));
    EXPECT_FALSE(Near(pixel(centre), Color(0, 1, 0)));  // the sphere is drawn over its hull
    outline->SetEnabled(false);
    EXPECT_TRUE(Near(pixel(rim), Color(0, 0, 0)));
    RenderSettings::Reset();
    gl.Close();
}
