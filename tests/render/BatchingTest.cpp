// How the GL backend groups what it draws: copies that share a mesh and materials go out in
// one draw (merged on the CPU when small, instanced when not), renderers with their own
// values alone, and what lies outside the view not at all; every copy still lands where
// its transform puts it, lit by its own normals. Needs a GL context; skipped without one.
#include <gtest/gtest.h>
#include "engine/data/DataLibrary.h"
#include "engine/render/Material.h"
#include "render/SampleScene.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::GlWindow;
using testing_support::TestWorld;

namespace {

constexpr Color kBackground{0, 0, 0.3f, 1};

class Batching : public ::testing::Test {
protected:
    void SetUp() override {
        Shader::ClearGlobals();
        RenderSettings::Reset();
        if (!gl.Open()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here (no display or driver)";
        RenderSettings::ambientLight = {0.2f, 0.2f, 0.2f, 1};
        GameObject* camGo = world.Make("Camera");
        camera = camGo->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = kBackground;
        // The sun shines along the view, so faces turned to the camera are fully lit.
        Light* sun = world.MakeWith<Light>("Sun");
        sun->type = LightType::Directional;
        sun->intensity = 0.8f;
    }
    void TearDown() override {
        RenderSettings::Reset();
        gl.Close();
    }
    GameObject* Shape(PrimitiveType type, Vector3 at, float size, const std::shared_ptr<Material>& m) {
        GameObject* go = CreatePrimitive(type);
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(Vector3::one() * size);
        go->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
        return go;
    }
    std::shared_ptr<Material> Lit(Color c) {
        auto m = std::make_shared<Material>(Shader::lit());
        m->SetColor(c);
        return m;
    }
    Color At(const PixelImage& img, Vector3 world) {
        Vector3 s = camera->WorldToScreenPoint(world);
        return img.ColorAt(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    TestWorld world;  // before the window, so the window closes last
    GlWindow gl;
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(Batching, DrawCallsFollowMeshesAndMaterialsNotObjects) {
    auto grey = Lit({0.5f, 0.5f, 0.5f, 1});
    auto blue = Lit({0.1f, 0.2f, 0.9f, 1});
    for (int i = 0; i < 12; ++i) Shape(PrimitiveType::Cube, {-5.5f + i, -2, 12}, 0.8f, grey);
    for (int i = 0; i < 6; ++i) Shape(PrimitiveType::Sphere, {-2.5f + i, 1, 20}, 0.9f, blue);
    // Their own colour through a property block: drawn one by one.
    for (float x : {-2.0f, 2.0f}) {
        MaterialPropertyBlock block;
        block.SetColor("_Color", Color(1, 1, 0, 1));
        Shape(PrimitiveType::Sphere, {x, 3, 20}, 0.9f, blue)->GetComponent<MeshRenderer>()->SetPropertyBlock(block);
    }
    // Behind the camera: never drawn.
    for (int i = 0; i < 4; ++i) Shape(PrimitiveType::Cube, {i * 2.0f, 0, -6}, 1, grey);
    auto* line = world.MakeWith<LineRenderer>("Line");
    line->positions = {{-3, -1, 8}, {3, -1, 8}};
    line->startWidth = line->endWidth = 0.1f;

    world.Step();
    const RenderStats& s = RenderSystem::Get().stats();
    EXPECT_EQ(s.draws(RenderPhase::Opaque), 4) << "the grey cubes, the blue spheres, and the two with their own colour";
    EXPECT_EQ(s.draws(RenderPhase::LinesAndTrails), 1);
    EXPECT_EQ(s.drawCalls, 5) << "nothing else: no sky, no colour pass, no overlay";
    EXPECT_EQ(s.renderersCulled, 4);
    EXPECT_EQ(s.renderersDrawn, 12 + 6 + 2 + 1);
}

// A row of copies, turned, scaled and one mirrored, at a distance where they are merged
// on the CPU and close up where they are drawn instanced: each shows its colour lit at its
// own place, and the gaps between them show the background. The mirrored one winds the
// other way, so it goes in a draw of its own.
TEST_F(Batching, EveryCopyLandsWhereItsTransformPutsIt) {
    struct Case {
        const char* name;
        PrimitiveType type;
        float distance, size, spacing;
    };
    const Case cases[] = {
        {"small far cubes, merged", PrimitiveType::Cube, 30, 0.8f, 2.5f},
        {"small far capsules, merged", PrimitiveType::Capsule, 30, 0.5f, 2.5f},
        // A few pixels across: drawn at the coarsest level, eight faces, and still there.
        {"tiny spheres far off, coarsest", PrimitiveType::Sphere, 90, 0.6f, 3.0f},
        {"large near spheres, instanced", PrimitiveType::Sphere, 6, 1.2f, 1.6f},
    };
    const Color red{0.9f, 0.1f, 0.1f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Lit(red);
        std::vector<GameObject*> copies;
        for (int i = 0; i < 4; ++i) {
            GameObject* go = Shape(c.type, {(i - 1.5f) * c.spacing, 0, c.distance}, c.size, m);
            go->transform()->SetEulerAngles({0, 15.0f * i, 10.0f * i});
            copies.push_back(go);
        }
        copies[3]->transform()->SetLocalScale({-c.size, c.size, c.size});  // mirrored: its faces turn over
        world.Step();
        EXPECT_EQ(RenderSystem::Get().stats().draws(RenderPhase::Opaque), 2) << "one draw for three, one for the mirrored";
        PixelImage img;
        ASSERT_TRUE(RenderSystem::Get().ReadScreen(img));
        for (size_t i = 0; i < copies.size(); ++i) {
            Color at = At(img, copies[i]->transform()->position());
            EXPECT_GT(at.r, 0.5f) << "copy " << i << " is lit red at its place";
            EXPECT_LT(at.g, 0.2f) << "copy " << i;
        }
        Color gap = At(img, copies[1]->transform()->position() + Vector3(c.spacing * 0.5f, 0, 0));
        EXPECT_NEAR(gap.b, kBackground.b, 0.02f) << "between two copies";
        for (GameObject* go : copies) Destroy(go);
        world.Step();
    }
}

// The husk is ten limb renderers under one material, and its gibs use the same: drawn
// together, each limb and gib still shows in the husk's colour where it is.
TEST_F(Batching, AHuskShowsEveryLimbAndItsGibs) {
    std::vector<std::string> errors;
    GameObject* huskTemplate = DataLibrary::Get().GetTemplate("enemies/Zombie", errors);
    GameObject* gibTemplate = DataLibrary::Get().GetTemplate("enemies/HuskGib", errors);
    ASSERT_TRUE(huskTemplate && gibTemplate) << (errors.empty() ? "" : errors.front());
    camera->transform()->SetPosition({0, 1, -1});
    GameObject* husk = Instantiate(huskTemplate, {0, 0, 4}, Quaternion::Euler(0, 180, 0));
    std::vector<GameObject*> gibs;
    for (float x : {-1.2f, 1.2f}) gibs.push_back(Instantiate(gibTemplate, {x, 0.3f, 2.5f}, Quaternion::identity()));
    world.Step();
    PixelImage img;
    ASSERT_TRUE(RenderSystem::Get().ReadScreen(img));
    auto looksLikeHusk = [](Color c) { return c.r > 0.25f && c.r > c.g && c.g > c.b; };
    std::vector<MeshRenderer*> limbs = husk->GetComponentsInChildren<MeshRenderer>();
    ASSERT_GE(limbs.size(), 10u) << "head, chest, arms, hands, legs and feet";
    for (MeshRenderer* limb : limbs) {
        Color c = At(img, limb->bounds().center);
        EXPECT_TRUE(looksLikeHusk(c)) << limb->transform()->parent()->gameObject()->name() << " shows " << c.r << ", "
                                      << c.g << ", " << c.b;
    }
    for (GameObject* gib : gibs) {
        Color c = At(img, gib->GetComponentInChildren<MeshRenderer>()->bounds().center);
        EXPECT_TRUE(looksLikeHusk(c)) << "a gib shows " << c.r << ", " << c.g << ", " << c.b;
    }
}
