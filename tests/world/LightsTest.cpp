// Outdoor lights counted by the zones the player stands in, the time-of-day change and its
// material swap, light pillars growing, and the lamp switch.
#include <gtest/gtest.h>
#include <memory>
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "support/TestWorld.h"
#include "world/Lights.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {

// Layer 13 as a mask bit, 8192, so a mask that starts at 1 reads 8193 while lit.
constexpr int kHeldItemBit = 1 << 13;

// Gives each test a tagged player collider, which is handed straight to the trigger methods, so no
// physics contact has to be staged.
struct Lights : ::testing::Test {
    testing_support::TestWorld world;
    Collider* player = nullptr;
    Lights() {
        GameObject* p = world.Make("Player");
        p->SetTag(tag::Player);
        player = p->AddComponent<BoxCollider>();
    }
    // A null parent leaves the light at the root, out of reach of a search through another
    // object's children.
    Light* MakeLight(GameObject* under, float intensity = 1) {
        GameObject* go = world.Make("Light");
        if (under) go->transform()->SetParent(under->transform(), false);
        Light* l = go->AddComponent<Light>();
        l->intensity = intensity;
        return l;
    }
};

TEST_F(Lights, OverlappingOutdoorZonesHoldTheHeldItemLitUntilTheLastIsLeft) {
    GameObject* master = world.Make("Outdoors");
    auto* olm = master->AddComponent<OutdoorLightMaster>();
    Light* sun = MakeLight(master);
    Light* sky = MakeLight(master);
    // Only layer 0 to begin with, so bit 13 can come from nothing but the requests.
    sun->cullingMask = sky->cullingMask = LayerMask(1);
    OutdoorsZone* zones[2];
    for (auto*& z : zones) {
        GameObject* go = world.Make("Zone");
        go->transform()->SetParent(master->transform(), false);
        z = go->AddComponent<OutdoorsZone>();
    }
    world.Step();
    zones[0]->OnTriggerEnter(*player);
    // The repeated entry must not count again: after both zones the total is 2, not 3.
    zones[0]->OnTriggerEnter(*player);  // once per zone
    zones[1]->OnTriggerEnter(*player);
    EXPECT_EQ(olm->requests, 2);
    EXPECT_EQ(sun->cullingMask.value, 1 | kHeldItemBit);
    // One request is still open, so both lights must keep the bit.
    zones[0]->OnTriggerExit(*player);
    EXPECT_EQ(sky->cullingMask.value, 1 | kHeldItemBit);
    zones[1]->OnTriggerExit(*player);
    EXPECT_EQ(olm->requests, 0);
    EXPECT_EQ(sun->cullingMask.value, 1);
    EXPECT_EQ(sky->cullingMask.value, 1);

    // Set while the count is 0, and the masks are not read until a request changes it. Going from
    // 0 to 1 now leaves the bit clear, and going back to 0 sets it, the reverse of the normal
    // case.
    olm->inverse = true;  // lit indoors instead
    olm->AddRequest();
    EXPECT_EQ(sun->cullingMask.value, 1);
    olm->RemoveRequest();
    EXPECT_EQ(sun->cullingMask.value, 1 | kHeldItemBit);
}

TEST_F(Lights, TimeOfDaySwapsMaterialsWhenTheOldLightsAreOutThenRaisesTheNew) {
    // Materials are matched by identity, so five separate instances are enough even though their
    // contents are the same.
    auto oldWalls = std::make_shared<Material>(), newWalls = std::make_shared<Material>();
    auto oldSky = std::make_shared<Material>(), newSky = std::make_shared<Material>();
    auto other = std::make_shared<Material>();
    MeshRenderer* wall = world.MakeWith<MeshRenderer>("Wall");
    MeshRenderer* sky = world.MakeWith<MeshRenderer>("Sky");
    MeshRenderer* prop = world.MakeWith<MeshRenderer>("Prop");
    wall->sharedMaterials = {oldWalls};
    sky->sharedMaterials = {oldSky};
    prop->sharedMaterials = {other};

    GameObject* go = world.Make("Dusk");
    // Kept inactive while its fields are filled, because activation itself prepares the lights:
    // the moon already reads 0 before any step.
    go->SetActive(false);
    auto* tod = go->AddComponent<TimeOfDayChanger>();
    for (int i = 0; i < 3; ++i) tod->oldLights.emplace_back(MakeLight(nullptr, 2));
    Light* moon = MakeLight(nullptr, 1.5f);
    tod->newLights.emplace_back(moon);
    tod->oldWalls = oldWalls;
    tod->newWalls = newWalls;
    tod->oldSky = oldSky;
    tod->newSky = newSky;
    go->SetActive(true);
    EXPECT_EQ(moon->intensity, 0) << "the new lights start dark";
    EXPECT_FALSE(tod->allDone);

    // The old lights start at 2 and lose 1 a second, so 0.1 is left after 1.9 s. The next 0.15 s
    // passes the 2 s mark, and the swap comes with it.
    world.StepSeconds(1.9f);
    EXPECT_FALSE(tod->allOff);
    EXPECT_EQ(wall->sharedMaterial(), oldWalls);
    world.StepSeconds(0.15f);
    EXPECT_TRUE(tod->allOff);
    EXPECT_EQ(wall->sharedMaterial(), newWalls);
    EXPECT_EQ(sky->sharedMaterial(), newSky);
    EXPECT_EQ(prop->sharedMaterial(), other) << "neither walls nor sky: kept";
    // The rise can already begin in the tail of the previous stretch, which the tolerance of 0.05
    // allows for.
    world.StepSeconds(1.0f);
    EXPECT_NEAR(moon->intensity, 1.0f, 0.05f) << "rises at 1 per second";
    // About 1.0 + 0.6 would overshoot, so the exact 1.5 shows the light stopping at the intensity
    // it was given before activation.
    world.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(moon->intensity, 1.5f);
    EXPECT_TRUE(tod->allDone);
}

TEST_F(Lights, APillarGrowsFromALineAndAgainCompletesAtOnce) {
    GameObject* go = world.Make("Pillar");
    go->transform()->SetLocalScale({2, 5, 2});
    auto* pillar = go->AddComponent<LightPillar>();
    pillar->speed = 4;
    Light* l = MakeLight(go);
    l->range = 8;
    // The first step takes the present scale and range as the targets, then flattens x and z and
    // darkens the light. Both must therefore be set before it.
    world.Step();
    EXPECT_EQ(go->transform()->localScale(), Vector3(0, 5, 0));
    EXPECT_EQ(l->range, 0);
    pillar->ActivatePillar();
    EXPECT_TRUE(world.StepUntil([&] { return pillar->completed; }, 120));
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 5, 2));
    EXPECT_EQ(l->range, 8);
    // A second activation of a finished pillar must not restart the growth: the scale stays full
    // and the activated flag drops again.
    pillar->ActivatePillar();
    world.Step();
    EXPECT_TRUE(pillar->completed);
    EXPECT_FALSE(pillar->activated);
    EXPECT_EQ(go->transform()->localScale(), Vector3(2, 5, 2));
}

TEST_F(Lights, LightOffSwitchesOneLampOffAndSetsTheOther) {
    GameObject* go = world.Make("Switch");
    auto* off = go->AddComponent<LightOff>();
    // Only the other lamp is assigned to the component; this one is a child of the switch and is
    // reached without being set.
    Light* lamp = MakeLight(go);
    Light* other = MakeLight(nullptr, 1);
    off->otherLamp = other->gameObject();
    off->oLIntensity = 3;
    world.Step();
    off->OnTriggerEnter(*player);
    EXPECT_FALSE(lamp->enabled());
    EXPECT_EQ(other->intensity, 3);
}

}  // namespace
