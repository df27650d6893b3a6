/*
 * Steps a small world holding a WeaponCharges component and reads its public charge fields back.
 * The first two tests run with no gun present, so the values move by elapsed time alone. The third
 * puts a GunControl beside the charges on one holder, with a gun in slot 1, and counts the refill
 * message that gun receives.
 */
#include <gtest/gtest.h>
#include "engine/scene/Schema.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "weapons/WeaponCharges.h"

namespace {

// Counts the refill message that the charges send to the drawn weapon.
class RefillCounter : public engine::Behaviour {
public:
    int refills = 0;
    void MaxCharge() { ++refills; }
    static void Describe(engine::Schema<RefillCounter>& s) { s.op("MaxCharge", &RefillCounter::MaxCharge); }
};
ENGINE_REGISTER(RefillCounter);

TEST(WeaponCharges, HolsteredChargesRefillAtTheirRates) {
    testing_support::TestWorld world;
    auto* wc = world.MakeWith<game::WeaponCharges>("Charges");
    wc->rev1charge = 100;  // one coin left when holstered
    wc->rev0charge = 0;
    wc->nai0charge = 0.5f;
    wc->nai1heatUp = 1;
    world.StepSeconds(8);
    // 25 a second: 100 + 8 * 25 = 300.
    EXPECT_NEAR(wc->rev1charge, 300, 0.5f);  // one coin per 4 s
    // At 40 a second, 8 s would add 320, so an exact 100 shows the cap.
    EXPECT_FLOAT_EQ(wc->rev0charge, 100);    // 2.5 s from empty
    EXPECT_NEAR(wc->nai0charge, 0.5f + 8 * 0.075f, 0.01f);
    EXPECT_FLOAT_EQ(wc->nai1heatUp, 0);
}

TEST(WeaponCharges, TheRailChargeCompletesWithItsSoundAtFour) {
    testing_support::TestWorld world;
    auto* wc = world.MakeWith<game::WeaponCharges>("Charges");
    engine::GameObject* sound = world.Make("Full Charge Sound");
    sound->SetActive(false);
    wc->railCannonFullChargeSound = sound;
    wc->raicharge = 3.9f;
    // The charge crosses 4 within this half second, then jumps to 5.
    world.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(wc->raicharge, 5);
    EXPECT_TRUE(wc->railChargePlayed);
}

TEST(WeaponCharges, ARespawnFillsEverythingAndTellsTheDrawnWeapon) {
    testing_support::TestWorld world;
    engine::GameObject* holder = world.Make("Weapon Holder");
    auto* gc = holder->AddComponent<game::GunControl>();
    auto* wc = holder->AddComponent<game::WeaponCharges>();
    engine::GameObject* gun = world.Make("Gun");
    auto* counter = gun->AddComponent<RefillCounter>();
    gc->slot1.push_back(gun);
    // Stepping before the fields are emptied keeps timed refilling out of the result.
    world.Step();
    wc->rev0charge = 10;
    wc->rev1charge = 0;
    wc->nai0heatUp = 0.8f;
    wc->MaxCharges();
    EXPECT_FLOAT_EQ(wc->rev0charge, 100);
    EXPECT_FLOAT_EQ(wc->rev1charge, 400);
    EXPECT_FLOAT_EQ(wc->nai0heatUp, 0);
    EXPECT_EQ(counter->refills, 1);
}

}  // namespace
