// The nailgun's rules: heat and the quickening stream, the overheat that spends a heat sink,
// the slow gun without sinks and the sinks' refill, holstering with the charges, and the
// magnet bolt of the second variation.
#include <gtest/gtest.h>
#include <vector>
#include "arsenal/NailgunRig.h"
#include "engine/core/Time.h"

namespace {

using arsenal_test::NailgunRig;
constexpr float kFrame = testing_support::TestWorld::kFrame;

TEST_F(NailgunRig, HeldFireHeatsTheGunInASecondAndTheStreamQuickensWithTheHeat) {
    Give(0);
    Fire1(true);
    std::vector<int> shotFrames;
    size_t seen = 0;
    for (int frame = 0; frame < 120; ++frame) {
        world.Step();
        if (Nails() > seen) shotFrames.push_back(frame);
        seen = Nails();
        if (frame == 60) {
            EXPECT_NEAR(gun->heatUp, 1, 1e-4f);
        }
    }
    ASSERT_GT(shotFrames.size(), 4u);
    const float first = (shotFrames[1] - shotFrames[0]) * kFrame;
    const float last = (shotFrames.back() - shotFrames[shotFrames.size() - 2]) * kFrame;
    // Each interval is the cooldown rounded up to whole frames.
    EXPECT_NEAR(first, (kFireRate + 3.5f) / 100, kFrame);
    EXPECT_NEAR(last, kFireRate / 100, kFrame);
    EXPECT_LT(last, first);
    // Nails leave from the muzzles in turn and fly along the aim.
    const auto nails = Live("Nail(Clone)");
    const engine::Vector3 v = nails.back()->GetComponent<engine::Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, 100, 1);
    EXPECT_EQ(nails.back()->GetComponent<game::Nail>()->weaponType, "nailgun0");
}

TEST(Nailgun, OverheatingSpendsASinkOnlyOnceTheGunIsWarm) {
    struct Row {
        float heat;
        bool burns;
    };
    for (const Row r : {Row{0.05f, false}, Row{0.5f, true}}) {
        NailgunRig rig;
        rig.SetUp();
        game::Nailgun* gun = rig.Give(0);
        gun->heatUp = r.heat;
        rig.Fire2(true);
        rig.world.Step();
        rig.Fire2(false);
        SCOPED_TRACE(testing::Message() << "heat " << r.heat);
        EXPECT_EQ(gun->burnOut, r.burns);
        EXPECT_NEAR(gun->heatSinks, r.burns ? 1 : 2, 0.01f);
        // An overheated gun fires heated nails, fast, with the trigger at rest, until its heat
        // has run out at 1 per second.
        rig.world.StepSeconds(0.4f);
        if (!r.burns) {
            EXPECT_EQ(rig.HeatedNails() + rig.Nails(), 0u);
            continue;
        }
        EXPECT_EQ(rig.Nails(), 0u);
        EXPECT_GE(rig.HeatedNails(), 12u);  // (fireRate - 2.5) / 100 s apart: every other frame
        EXPECT_TRUE(gun->burnOut);
        rig.world.StepSeconds(0.2f);
        EXPECT_FALSE(gun->burnOut);
        const size_t fired = rig.HeatedNails();
        rig.world.StepSeconds(0.3f);
        EXPECT_EQ(rig.HeatedNails(), fired);
    }
}

TEST_F(NailgunRig, WithoutSinksTheGunFiresSlowAndQuietUntilASinkRefillsWithTheTriggerAtRest) {
    Give(0);
    gun->heatSinks = gun->heatSinkFill = 0;
    Fire1(true);
    world.StepSeconds(1);
    // (fireRate + 10) / 100 s apart, rounded up to frames: 9 frames.
    EXPECT_NEAR(static_cast<float>(Nails()), 60.0f / 9, 1);
    EXPECT_FLOAT_EQ(gun->heatUp, 0);  // no sink, no heat
    EXPECT_FLOAT_EQ(gun->heatSinks, 0);
    const auto flashes = Live("Flash(Clone)");
    ASSERT_FALSE(flashes.empty());
    const auto* sound = flashes.back()->GetComponent<engine::AudioSource>();
    EXPECT_FLOAT_EQ(sound->volume, 0.25f);
    EXPECT_FLOAT_EQ(sound->pitch, 0.25f);

    Fire1(false);
    world.StepSeconds(8.05f);
    EXPECT_GE(gun->heatSinks, 1);
    EXPECT_LT(gun->heatSinks, 1.02f);
    world.Step(30);
    EXPECT_FLOAT_EQ(gun->heatSinkImages[0]->fillAmount, 1);
    EXPECT_LT(gun->heatSinkImages[1]->fillAmount, 0.1f);
}

TEST_F(NailgunRig, HolsteringKeepsHeatAndSinksInTheChargesAndTheRefillStopsShortOfFull) {
    Give(0);
    gun->heatSinks = gun->heatSinkFill = 1;
    gun->heatUp = 0.6f;
    gun->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(wc->nai0charge, 1);
    EXPECT_FLOAT_EQ(wc->nai0heatUp, 0.6f);
    EXPECT_FALSE(gun->canShoot);
    wc->nai0charge = 2;  // refilled while away
    gun->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(gun->heatSinks, 1.99f);
    EXPECT_FLOAT_EQ(gun->heatUp, 0.6f);

    gun->heatSinks = gun->heatSinkFill = 0.5f;
    gun->gameObject()->SendMessage(game::message::MaxCharge);
    EXPECT_FLOAT_EQ(gun->heatSinks, 1.99f);
    world.Step(10);
    EXPECT_FLOAT_EQ(gun->heatSinks, 2);
}

TEST(Nailgun, OnlyTheMagnetVariationFiresABoltOnTheSecondButton) {
    for (int variation : {0, 1}) {
        NailgunRig rig;
        rig.SetUp();
        game::Nailgun* gun = rig.Give(variation);
        rig.Fire2(true);
        rig.world.Step();
        const auto bolts = rig.Live("Bolt(Clone)");
        if (variation == 0) {
            EXPECT_TRUE(bolts.empty());
            continue;
        }
        ASSERT_EQ(bolts.size(), 1u);
        EXPECT_TRUE(bolts[0]->transform()->position() == engine::Vector3(0, 0, 1));
        EXPECT_NEAR(bolts[0]->GetComponent<engine::Rigidbody>()->velocity().z, 100, 0.01f);
        EXPECT_GT(gun->fireCooldown, 0);
        rig.world.Step(3);
        EXPECT_EQ(rig.Live("Bolt(Clone)").size(), 1u);  // a held button fires once
    }
}

}  // namespace
