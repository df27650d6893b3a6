// The piercer as its template builds it: the charge glow at the muzzle grows with the
// wind-up of the charged shot, and at full charge it must stay a glow at the barrel
// rather than a ball that hides the view.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/data/DataLibrary.h"
#include "engine/render/Light.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"
#include "weapons/Revolver.h"
#include "weapons/RevolverBeam.h"

namespace {

constexpr float kWidestGlow = 0.15f;  // units across: about twice the gun's frame

TEST(RevolverTemplate, TheFullChargeGlowStaysAtTheBarrel) {
    testing_support::TestWorld world;
    std::vector<std::string> errors;
    engine::GameObject* gunTemplate = engine::DataLibrary::Get().GetTemplate("weapons/RevolverPierce", errors);
    ASSERT_TRUE(gunTemplate) << (errors.empty() ? "" : errors.front());
    engine::GameObject* gun = engine::Instantiate(gunTemplate);
    gun->SetActive(true);
    auto* rev = gun->GetComponent<game::Revolver>();
    ASSERT_TRUE(rev && rev->gunBarrel && rev->gunBarrel->transform()->childCount() > 0);
    world.Step();
    rev->pierceShotCharge = 100;
    world.Step();

    engine::Transform* glow = rev->gunBarrel->transform()->GetChild(0);
    const engine::Vector3 size = glow->lossyScale();
    EXPECT_GT(size.x, 0);
    EXPECT_LE(size.x, kWidestGlow);
    EXPECT_LE(size.y, kWidestGlow);
    EXPECT_LE(size.z, kWidestGlow);
    // The light reaches one unit at full charge whatever the glow's own size.
    auto* light = glow->gameObject()->GetComponent<engine::Light>();
    ASSERT_TRUE(light);
    EXPECT_TRUE(light->enabled());
    EXPECT_FLOAT_EQ(light->range, 1);
}

}  // namespace

namespace {

std::vector<game::RevolverBeam*> LiveBeams() {
    std::vector<game::RevolverBeam*> live;
    for (auto* b : engine::FindObjectsOfType<game::RevolverBeam>())
        if (b->gameObject()->activeInHierarchy()) live.push_back(b);
    return live;
}

// The draw clip readies the gun before it ends, so a shot in the rest of the draw is a
// quick draw; one after the draw has settled is not.
TEST(RevolverTemplate, OnlyAShotWhileTheDrawStillPlaysIsAQuickDraw) {
    testing_support::TestWorld world;
    engine::GameObject* cam = world.Make("Camera");
    cam->SetTag("MainCamera");
    std::vector<std::string> errors;
    engine::GameObject* gunTemplate = engine::DataLibrary::Get().GetTemplate("weapons/RevolverPierce", errors);
    ASSERT_TRUE(gunTemplate) << (errors.empty() ? "" : errors.front());
    engine::GameObject* gun = engine::Instantiate(gunTemplate, cam->transform());
    gun->SetActive(true);
    auto* rev = gun->GetComponent<game::Revolver>();
    ASSERT_TRUE(world.StepUntil([&] { return rev->gunReady; }, 120));
    world.Step();
    rev->Shoot(1);
    auto beams = LiveBeams();
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_TRUE(beams[0]->quickDraw);

    world.StepSeconds(1);
    rev->Shoot(1);
    beams = LiveBeams();
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_FALSE(beams[0]->quickDraw);
}

}  // namespace
