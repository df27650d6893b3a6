// The display options reaching the renderer: warping on every material, the under-water
// flag from water volumes, coarse sprites at the lowest pixelization, the bars' fade timer,
// and the property-id tables.
#include <gtest/gtest.h>
#include <memory>
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"
#include "world/ShaderValues.h"

using namespace engine;
using namespace game;

namespace {

// Stores a display option in Prefs or sends a collider into a trigger, then reads the result where
// it lands: a material property, a global shader int, an image's sprite or a fade timer. The
// components pick up their options when made or first stepped; after a later Prefs change the
// tests call the matching Check method themselves. Prefs, Time::timeScale and the shader globals
// are reached through statics, not through the fixture's world.
struct ShaderValues : ::testing::Test {
    testing_support::TestWorld world;
};

TEST_F(ShaderValues, TextureWarpingFollowsTheStoredOptionOnEveryMaterial) {
    auto a = Material::Create("Lit"), b = Material::Create("Unlit");
    // Stored before the controller is made, because the materials are read straight afterwards
    // with no step in between.
    Prefs::SetFloat("TexWar", 50);
    auto* tc = world.MakeWith<TextureController>();
    EXPECT_FLOAT_EQ(a->GetFloat("_TextureWarping"), 0.15f);
    EXPECT_FLOAT_EQ(b->GetFloat("_TextureWarping"), 0.15f);
    Prefs::SetFloat("TexWar", 0);
    tc->CheckTextureWarping();
    EXPECT_FLOAT_EQ(a->GetFloat("_TextureWarping"), 0);
}

TEST_F(ShaderValues, VertexWarpingLevelsMapToTheirGrid) {
    auto m = Material::Create("Lit");
    auto* tc = world.MakeWith<TextureController>();
    EXPECT_FLOAT_EQ(m->GetFloat("_VertexWarping"), 160) << "level 2 by default";
    // Levels 0 to 5 have a grid of their own; 7 and -1 lie off the table and give 0, though
    // vertexWarping still holds the level as stored.
    const std::pair<int, float> rows[] = {{0, 9999}, {1, 400}, {2, 160}, {3, 80}, {4, 40}, {5, 16}, {7, 0}, {-1, 0}};
    for (auto [level, grid] : rows) {
        Prefs::SetInt("VerWar", level);
        tc->CheckVertexWarping();
        EXPECT_EQ(tc->vertexWarping, level);
        EXPECT_FLOAT_EQ(m->GetFloat("_VertexWarping"), grid) << "level " << level;
    }
}

TEST_F(ShaderValues, LeavingEitherOfTwoOverlappingWaterVolumesSurfaces) {
    auto* w1 = world.MakeWith<WaterVolumeTrigger>("Water");
    auto* w2 = world.MakeWith<WaterVolumeTrigger>("Water");
    Collider* cam = world.MakeWith<SphereCollider>("CameraCollisionChecker");
    Collider* other = world.MakeWith<SphereCollider>("Crate");
    w1->OnTriggerEnter(*other);
    EXPECT_EQ(Shader::GetGlobalInt("_IsUnderwater"), 0) << "only the camera's checker counts";
    w1->OnTriggerEnter(*cam);
    w2->OnTriggerEnter(*cam);
    EXPECT_EQ(Shader::GetGlobalInt("_IsUnderwater"), 1);
    // The camera's checker has not left w2, yet the flag drops to 0: one exit is enough, with no
    // count kept of the volumes entered.
    w1->OnTriggerExit(*cam);
    EXPECT_EQ(Shader::GetGlobalInt("_IsUnderwater"), 0);
}

TEST_F(ShaderValues, TheCoarseSpriteShowsOnlyAtPixelizationOne) {
    GameObject* go = world.Make("Icon");
    auto* img = go->AddComponent<Image>();
    auto* d = go->AddComponent<DownscaleChangeSprite>();
    d->normal = std::make_shared<Sprite>();
    d->downscaled = std::make_shared<Sprite>();
    world.Step();
    EXPECT_EQ(img->sprite, d->downscaled) << "\"Pix\" is 1 by default";
    for (int pix : {0, 2}) {
        Prefs::SetInt("Pix", pix);
        d->CheckScale();
        EXPECT_EQ(img->sprite, d->normal) << pix;
    }
}

TEST_F(ShaderValues, BarsFadeOnUnscaledTimeUnlessTheOptionIsOff) {
    auto* bars = world.MakeWith<FadeOutBars>();
    world.Step();
    EXPECT_TRUE(bars->fadeOut);
    // Scaled time stands still at 0, so only a timer on unscaled time can get to about 1 during
    // this second.
    Time::timeScale = 0;
    world.StepSeconds(1);
    Time::timeScale = 1;
    EXPECT_NEAR(bars->fadeOutTime, 1, 0.05f) << "runs while paused";
    Prefs::SetInt("BarFad", 0);
    bars->CheckState();
    // Three seconds would carry a running timer away from 2, so the exact 2 below shows that it is
    // held there.
    world.StepSeconds(3);
    EXPECT_FALSE(bars->fadeOut);
    EXPECT_EQ(bars->fadeOutTime, 2) << "the bars never fade";
}

TEST_F(ShaderValues, PropertyIdsAreBuiltFromTheirNames) {
    // The joining underscore is added only where it is lacking: BaseMap gains one, while _Mask
    // after _Detail does not get a second.
    EXPECT_EQ(game::ShaderProperties::PrefixedPropertyToID("", "BaseMap"), Shader::PropertyToID("_BaseMap"));
    EXPECT_EQ(game::ShaderProperties::PrefixedPropertyToID("_Detail", "_Mask"), Shader::PropertyToID("_Detail_Mask"));
    EXPECT_EQ(game::ShaderProperties::Get().BaseMap, Shader::PropertyToID("_BaseMap"));
    EXPECT_EQ(game::ShaderProperties::Get().TextureSampleAdd, Shader::PropertyToID("_TextureSampleAdd"));
    EXPECT_EQ(MVShaderProperties::EmissiveColor(), Shader::PropertyToID("_EmissiveColor"));
    EXPECT_EQ(MVShaderProperties::EmissiveIntensity(), Shader::PropertyToID("_EmissiveIntensity"));
}

}  // namespace
