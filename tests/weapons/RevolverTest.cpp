/*
 * Plays the revolver through its triggers and checks which beam comes out, how the view kicks and
 * how the charges move. A shot needs both the animation's ready signal, which the tests give by
 * calling ReadyGun, and a refilled shot charge; firing clears both. The charged shot winds up
 * while Fire2 is held and draws on a separate battery. Putting the weapon away hands the battery
 * and coin levels to the shared charges, which go on refilling until it is drawn again.
 */
#include <gtest/gtest.h>
#include "weapons/RevolverRig.h"

namespace {

using weapons_test::RevolverRig;
constexpr float kFrame = testing_support::TestWorld::kFrame;

TEST_F(RevolverRig, FiringWaitsForTheAnimationAndTheChargeThenKicksTheView) {
    Give(0);
    Fire1(true);
    world.Step(40);
    EXPECT_TRUE(Shots().empty());  // the draw animation has not said ready
    rev->ReadyGun();
    world.Step();
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->gameObject()->name(), "Revolver Beam(Clone)");
    EXPECT_TRUE(shots[0]->alternateStartPoint == barrel->transform()->position());
    // The kick is a fortieth of the resting view: 105 + 2.625 = 107.625.
    EXPECT_FLOAT_EQ(camera->fieldOfView, 105 + 105 / 40.0f);
    EXPECT_FALSE(rev->gunReady);
    EXPECT_FALSE(rev->shootReady);
    // The piercer's shot charge refills at 200 per second.
    rev->ReadyGun();
    // 0.45 s restores 90 of the 100 needed. The next 0.1 s passes the mark, and the first beam is
    // still fading, so two are counted.
    world.StepSeconds(0.45f);
    EXPECT_EQ(Shots().size(), 1u);
    world.StepSeconds(0.1f);
    EXPECT_EQ(Shots().size(), 2u);
}

TEST_F(RevolverRig, AShotOfAnotherTypeOnlyPlaysTheAnimation) {
    Give(0);
    rev->ReadyGun();
    world.StepSeconds(0.6f);
    ASSERT_TRUE(rev->shootReady);
    rev->Shoot(0);
    EXPECT_TRUE(Shots().empty());
    EXPECT_FLOAT_EQ(camera->fieldOfView, 105);
    // The shot charge is not spent, because no beam was fired.
    EXPECT_TRUE(rev->shootReady);
    EXPECT_FALSE(rev->gunReady);  // until the animation says ready again
}

TEST_F(RevolverRig, TheChargedShotFiresAtFullChargeOnRelease) {
    Give(0);
    rev->ReadyGun();
    world.StepSeconds(0.6f);
    Fire2(true);
    world.StepSeconds(0.5f);  // 175 per second: not yet full
    EXPECT_GT(rev->pierceShotCharge, 80);
    EXPECT_LT(rev->pierceShotCharge, 100);
    // 175 * 0.6 would be 105, so the charge is capped at 100.
    world.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(rev->pierceShotCharge, 100);
    EXPECT_TRUE(Shots().empty());  // held at full until released
    Fire2(false);
    world.Step();
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->gameObject()->name(), "Revolver Beam Super(Clone)");
    EXPECT_FLOAT_EQ(rev->pierceShotCharge, 0);
    EXPECT_FALSE(rev->pierceReady);
    // A twentieth of the view is 5.25, twice the kick of an ordinary shot.
    EXPECT_NEAR(camera->fieldOfView, 105 + 105 / 20.0f, 1e-3f);
}

TEST_F(RevolverRig, HoldingFire1FiresAFullChargeAtOnceAndAShortChargeDrains) {
    Give(0);
    rev->ReadyGun();
    world.StepSeconds(0.6f);
    Fire2(true);
    world.StepSeconds(0.3f);
    Fire2(false);
    // Read after the release but before a step, so the next step shows exactly one frame of
    // draining.
    const float partial = rev->pierceShotCharge;
    world.Step();
    EXPECT_NEAR(rev->pierceShotCharge, partial - 175 * kFrame, 1e-3f);
    // About 52 had built up in 0.3 s, and draining at the same rate empties it within 0.4 s; it
    // stops at zero.
    world.StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(rev->pierceShotCharge, 0);
    EXPECT_TRUE(Shots().empty());

    Fire2(true);
    world.StepSeconds(0.7f);
    Fire1(true);
    world.Step();
    // Fire1 releases the charged beam alone, with no ordinary shot beside it.
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_EQ(Shots()[0]->gameObject()->name(), "Revolver Beam Super(Clone)");
}

TEST_F(RevolverRig, AChargedShotEmptiesTheBatteryWhichRefillsIn2Point5Seconds) {
    Give(0);
    rev->ReadyGun();
    world.StepSeconds(0.6f);
    rev->Shoot(2);
    EXPECT_FLOAT_EQ(rev->pierceCharge, 0);
    world.StepSeconds(2.4f);
    EXPECT_FALSE(rev->pierceReady);
    EXPECT_NEAR(rev->pierceCharge, 96, 1);
    // At 40 per second, 2.4 s gives 96 and 2.55 s passes 100, so the battery becomes ready between
    // the two checks.
    world.StepSeconds(0.15f);
    EXPECT_TRUE(rev->pierceReady);
    rev->ReadyGun();
    Fire2(true);
    world.Step();
    EXPECT_TRUE(rev->chargingPierce);  // a full battery lets the next charge wind up
}

TEST_F(RevolverRig, TheBatteryKeepsRefillingWhileHolsteredAndAFreshGunStartsFull) {
    Give(0);
    EXPECT_FLOAT_EQ(rev->pierceCharge, 100);
    rev->pierceCharge = 20;
    rev->pierceReady = false;
    gc->NoWeapon();
    EXPECT_FLOAT_EQ(wc->rev0charge, 20);
    world.StepSeconds(1);
    gc->YesWeapon();
    // 20 + 40 * 1 = 60.
    EXPECT_NEAR(rev->pierceCharge, 60, 1);  // 40 per second while holstered
    EXPECT_FALSE(rev->gunReady);
}

TEST_F(RevolverRig, TheCoinStockRefillsWhileHolstered) {
    Give(1);
    rev->coinCharge = 150;
    gc->NoWeapon();
    world.StepSeconds(8);
    gc->YesWeapon();
    // A coin is worth 100, so 8 s adds two of them: 150 + 200 = 350. The full stock of 400 is four
    // coins.
    EXPECT_NEAR(rev->coinCharge, 350, 1);  // one coin per 4 s
    rev->MaxCharge();
    EXPECT_FLOAT_EQ(rev->coinCharge, 400);
}

TEST_F(RevolverRig, TheTwinsSecondGunKeepsFiringWhileTheTriggerIsHeld) {
    Give(2);
    auto* second = rev->GetComponentInChildren<game::SecondaryRevolver>();
    ASSERT_NE(second, nullptr);
    // The rig builds the second gun inactive, so drawing the twin must have switched it on.
    EXPECT_TRUE(second->gameObject()->activeSelf());
    second->secBeamPoint = engine::GameObject::Create("Tracer", world.engine().templateScene());
    Fire1(true);
    world.StepSeconds(2);
    // Ready at rest from the start, then recharged at 175 per second: a shot about every 0.58 s.
    int tracers = 0;
    // Matching the clone's full name keeps the template itself out of the count.
    for (auto* t : engine::FindObjectsOfType<engine::Transform>()) tracers += t->gameObject()->name() == "Tracer(Clone)";
    EXPECT_EQ(tracers, 3);
    EXPECT_TRUE(Shots().empty());  // the main gun fires on Fire2 only
}

}  // namespace
