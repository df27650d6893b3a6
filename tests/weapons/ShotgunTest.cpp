// The shotgun's rules: pellets and their spread by variation and pumps, the overpumped
// blast, the point-blank zone, the grenade-core throw and its wind-up.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "engine/core/Time.h"
#include "weapons/ShotgunRig.h"

namespace {

using weapons_test::ShotgunRig;

// Euler angles come back in [0, 360); this maps them to (-180, 180].
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// The widest turn of any pellet away from the camera's aim, on any axis.
float WidestTurn(const std::vector<engine::GameObject*>& pellets) {
    float widest = 0;
    for (auto* p : pellets) {
        const engine::Vector3 e = p->transform()->rotation().eulerAngles();
        widest = std::max({widest, std::fabs(Signed(e.x)), std::fabs(Signed(e.y)), std::fabs(Signed(e.z))});
    }
    return widest;
}

TEST(Shotgun, PelletCountAndSpreadFollowTheVariationAndThePumps) {
    struct Row {
        int variation, pumps, pellets;
        float spreadFactor;
    };
    constexpr float kSpread = 12;
    const Row rows[] = {
        {0, 0, 12, 1},         // the grenade-core variation never pumps
        {1, 0, 10, 1 / 1.5f},  // an unpumped shot is tighter than the base spread
        {1, 1, 16, 1},
        {1, 2, 24, 2},
    };
    for (const Row& r : rows) {
        ShotgunRig rig;
        rig.SetUp();
        game::Shotgun* gun = rig.Give(r.variation, kSpread);
        gun->primaryCharge = r.pumps;
        gun->Shoot();
        const auto pellets = rig.Pellets();
        SCOPED_TRACE(testing::Message() << "variation " << r.variation << ", pumps " << r.pumps);
        ASSERT_EQ(pellets.size(), static_cast<size_t>(r.pellets));
        const float limit = kSpread * r.spreadFactor;
        const float widest = WidestTurn(pellets);
        EXPECT_LE(widest, limit + 0.01f);
        EXPECT_GT(widest, limit * 0.6f);  // the whole cone is used, not a narrower one
        for (auto* p : pellets) EXPECT_EQ(p->GetComponent<game::Projectile>()->weaponType, "shotgun" + std::to_string(r.variation));
        EXPECT_EQ(gun->primaryCharge, 0);
    }
}

TEST_F(ShotgunRig, PumpingChargesUpToThreeAndTheOverpumpedShotBlowsUpInFront) {
    Give(1);
    Fire2(true);
    for (int pump = 1; pump <= 4; ++pump) {
        gun->ReadyGun();
        world.Step();
        EXPECT_FALSE(gun->gunReady);
        EXPECT_EQ(gun->primaryCharge, std::min(pump, 3));  // a fourth pump adds nothing
    }
    Fire2(false);
    gun->ReadyGun();
    Fire1(true);
    world.Step();
    EXPECT_TRUE(Pellets().empty());
    const auto blasts = Live("Blast(Clone)");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_TRUE(blasts[0]->transform()->position() == engine::Vector3(0, 0, 1));  // one unit ahead of the camera
    EXPECT_EQ(gun->primaryCharge, 0);
}

TEST_F(ShotgunRig, TheWarningBeepsEveryFifthOfASecondOnceFullyPumped) {
    engine::GameObject* beep = Dormant("Beep");
    Give(1);
    gun->warningBeep = beep;
    gun->primaryCharge = 3;
    world.StepSeconds(1.0f);
    EXPECT_EQ(Live("Beep(Clone)").size(), 5u);
}

// A husk's chest only takes the blast when it kills, which the sample husk's 4 health allows.
TEST_F(ShotgunRig, ThePointBlankZoneHitsBodiesWithinFourUnitsOnTopOfThePellets) {
    weapons_test::Husk near = MakeHusk({0, 0, 3}, 4);
    weapons_test::Husk far = MakeHusk({0, 0, 4.5f}, 4);
    Give(1);
    world.Step();
    gun->Shoot();
    EXPECT_TRUE(near.eid->dead);
    EXPECT_EQ(near.eid->hitter, "shotgunzone");
    EXPECT_EQ(std::count(near.eid->hitterWeapons.begin(), near.eid->hitterWeapons.end(), "shotgun1"), 1);
    EXPECT_FALSE(far.eid->dead);  // its chest starts past the zone
    EXPECT_FLOAT_EQ(far.health(), 4);
    EXPECT_EQ(Pellets().size(), 10u);
}

TEST_F(ShotgunRig, TheCoreThrowGrowsWithTheWindUpAndSilencesItsBubble) {
    struct Row {
        float holdSeconds, expectedMultiplier;
    };
    // A flick throws just above the base force of 10; a full second's wind-up throws with 70.
    for (const Row r : {Row{0.0f, 11}, Row{1.2f, 70}}) {
        ShotgunRig rig;
        rig.SetUp();
        engine::GameObject* bubble = rig.Dormant("Bubble");
        bubble->AddComponent<engine::AudioSource>()->playOnAwake = false;
        rig.Give(0);
        rig.gun->grenadeSoundBubble = bubble;
        rig.Fire2(true);
        rig.world.Step();
        if (r.holdSeconds > 0) rig.world.StepSeconds(r.holdSeconds);
        rig.Fire2(false);
        rig.world.Step();
        const auto cores = rig.Live("Core(Clone)");
        ASSERT_EQ(cores.size(), 1u);
        const engine::Vector3 v = cores[0]->GetComponent<engine::Rigidbody>()->velocity();
        EXPECT_NEAR(v.z, r.expectedMultiplier, 1.1f) << "after " << r.holdSeconds << " s";
        auto bubbles = rig.Live("Bubble(Clone)");
        ASSERT_EQ(bubbles.size(), 1u);
        const float volume = bubbles[0]->GetComponent<engine::AudioSource>()->volume;
        if (r.holdSeconds > 0) EXPECT_NEAR(volume, 0, 1e-3f);
        else EXPECT_GT(volume, 0.44f);
        EXPECT_FALSE(rig.gun->charging);
        EXPECT_FLOAT_EQ(rig.gun->grenadeForce, 0);
    }
}

TEST_F(ShotgunRig, ThePrimaryButtonWaitsWhileTheThrowIsWound) {
    Give(0);
    Fire2(true);
    world.Step();
    ASSERT_TRUE(gun->charging);
    Fire1(true);
    world.Step(5);
    EXPECT_TRUE(Pellets().empty());
}

}  // namespace
