/*
 * Follows saved preferences through to the weapons a player holds: codes such as "rev0" set to 1
 * make the setter clone matching templates into the control's slots. The fixture supplies four
 * templates, which leaves room to test a code with nothing behind it. Preferences have to be
 * written before Build, whose closing step lets the setter fill the slots; a later change is
 * picked up through ResetWeapons. The other tests cover the gear loader and the progress queries
 * when the load fails, and the slot the control starts on.
 */
#include <gtest/gtest.h>
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "progress/GameProgressSaver.h"
#include "support/TestWorld.h"
#include "weapons/GunSetter.h"
#include "weapons/LoadGear.h"

namespace {

struct SetterFixture : ::testing::Test {
    testing_support::TestWorld world;
    engine::GameObject* holder = nullptr;
    game::GunControl* gc = nullptr;
    game::GunSetter* setter = nullptr;

    // The template is inactive, so its clones begin inactive too and stay that way until one is
    // drawn.
    engine::GameObject* Template(const char* name) {
        engine::GameObject* t = world.Make(name);
        t->SetActive(false);
        return t;
    }
    void Build() {
        holder = world.Make("Weapon Holder");
        setter = holder->AddComponent<game::GunSetter>();
        gc = holder->AddComponent<game::GunControl>();
        setter->revolverPierce = Template("Revolver Pierce");
        setter->revolverRicochet = Template("Revolver Ricochet");
        setter->shotgunGrenade = Template("Shotgun Grenade");
        setter->nailMagnet = Template("Nailgun Magnet");  // shotgunPump left unset
        world.Step();
    }
};

TEST_F(SetterFixture, EquippedAndOwnedGearFillsTheSlotsInOrder) {
    for (const char* code : {"rev0", "rev2", "sho1", "nai0"}) engine::Prefs::SetInt(code, 1);
    engine::Prefs::SetInt("sho0", 0);  // owned but not equipped
    Build();
    ASSERT_EQ(gc->slot1.size(), 2u);
    EXPECT_EQ(gc->slot1[0]->name(), "Revolver Pierce(Clone)");
    EXPECT_EQ(gc->slot1[1]->name(), "Revolver Ricochet(Clone)");
    EXPECT_TRUE(gc->slot2.empty());  // sho1's template is missing
    ASSERT_EQ(gc->slot3.size(), 1u);
    EXPECT_EQ(gc->slot1[0]->transform()->parent(), holder->transform());
    EXPECT_FALSE(gc->slot1[0]->activeSelf());
    // Two from slot 1, none from slot 2 and one from slot 3.
    EXPECT_EQ(gc->allWeapons.size(), 3u);
    EXPECT_EQ(gc->currentWeapon.get(), gc->slot1[0].get());
}

TEST_F(SetterFixture, ARebuildReplacesTheWeaponsAndAForcedCodeDrawsItsTemplate) {
    engine::Prefs::SetInt("rev0", 1);
    Build();
    // A Ref tests false once its object is gone, where a raw pointer would dangle.
    engine::Ref<engine::GameObject> old = gc->slot1[0];
    engine::Prefs::SetInt("rev2", 1);
    setter->ResetWeapons();
    world.Step();
    EXPECT_FALSE(old);
    ASSERT_EQ(gc->slot1.size(), 2u);
    setter->ForceWeapon("rev2");
    // The variation is the index within the slot, not the digit in the code: rev0 sits at 0 and
    // rev2 at 1.
    EXPECT_EQ(gc->currentVariation, 1);
    EXPECT_TRUE(gc->slot1[1]->activeSelf());
    setter->ForceWeapon("rai0");  // no template of its own: nothing happens
    EXPECT_EQ(gc->currentVariation, 1);
}

TEST_F(SetterFixture, LoadingGearEquipsEveryWeaponButNotTheArm) {
    engine::LogCapture log;
    world.MakeWith<game::LoadGear>("Gear Loader");
    world.Step();
    EXPECT_EQ(engine::Prefs::GetInt("rev0", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("rai3", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("arm1", 0), 0);
    EXPECT_TRUE(log.Contains("Load Failed"));
}

TEST(GameProgressSaver, QueriesUnlockEverythingAndReportTheFailedLoad) {
    testing_support::TestWorld world;
    engine::LogCapture log;
    EXPECT_EQ(game::GameProgressSaver::GetMoney(), 999999999);
    EXPECT_EQ(game::GameProgressSaver::CheckGear("rev0"), 1);
    EXPECT_EQ(game::GameProgressSaver::CheckGear("arm3"), 1);
    EXPECT_EQ(game::GameProgressSaver::CheckGear("arm0"), 0);
    EXPECT_EQ(game::GameProgressSaver::CheckGear(""), 0);
    // Queries that answer 0 report the failure as well, so one GetMoney and four CheckGear calls
    // make 5.
    int failed = 0;
    for (const auto& e : log.entries()) failed += e.text == "Load Failed";
    EXPECT_EQ(failed, 5);
}

TEST(GunControlStart, AStoredSlotOfZeroOrLessStartsOnSlotOne) {
    testing_support::TestWorld world;
    engine::Prefs::SetInt("CurSlo", -2);
    auto* gc = world.MakeWith<game::GunControl>("Weapon Holder");
    engine::GameObject* gun = world.Make("Gun");
    gun->SetActive(false);
    // The slot must be filled before the first step, when the control picks its starting weapon.
    gc->slot1.push_back(gun);
    world.Step();
    EXPECT_EQ(gc->currentSlot, 1);
    EXPECT_EQ(gc->currentWeapon.get(), gun);
}

}  // namespace
