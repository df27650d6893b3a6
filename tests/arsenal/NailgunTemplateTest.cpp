// The arsenal as the sample levels carry it: the magnet nailgun in slot 3 of the weapon holder,
// readied by its draw clip and again after every draw; and the husk in "Level 0-2"'s range that
// warns with its revolver and then fires it, on its own clip.
#include <gtest/gtest.h>
#include "enemies/EnemyRevolver.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"
#include "weapons/ArmedFixture.h"
#include "weapons/GunControl.h"
#include "weapons/Nailgun.h"
#include "world/Names.h"

namespace {

using namespace engine;

TEST(NailgunTemplate, TheMagnetNailgunRidesInSlotThreeAndEveryDrawReadiesIt) {
    testing_support::TestWorld world(1);
    ASSERT_NE(SceneManager::Get().LoadSceneNow(game::scene::Level0_1), nullptr);
    Keyboard& kb = InputSystem::Get().ConnectKeyboard();
    auto* gc = FindObjectOfType<game::GunControl>();
    ASSERT_TRUE(gc);
    world.Step(40);  // the start trigger hands out the weapons
    ASSERT_EQ(gc->slot3.size(), 1u);
    auto* gun = gc->slot3[0]->GetComponent<game::Nailgun>();
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->variation, game::Nailgun::kMagnet);
    EXPECT_TRUE(gun->nail && gun->magnetNail);

    auto tap = [&](KeyCode k) {
        kb.SetKey(k, true);
        world.Step();
        kb.SetKey(k, false);
        world.Step();
    };
    tap(KeyCode::Alpha3);
    ASSERT_TRUE(world.StepUntil([&] { return gun->canShoot; }, 60)) << "the draw clip readies the gun";
    tap(KeyCode::Alpha1);
    world.Step(30);
    EXPECT_FALSE(gun->canShoot);
    tap(KeyCode::Alpha3);
    EXPECT_TRUE(world.StepUntil([&] { return gun->canShoot; }, 60)) << "drawn a second time, it readies again";
}

TEST(NailgunTemplate, TheRangesGunHuskWarnsThenFiresItsRevolver) {
    testing_support::TestWorld world(1);
    ASSERT_NE(SceneManager::Get().LoadSceneNow(game::scene::Level0_2), nullptr);
    auto* gun = FindObjectOfType<game::EnemyRevolver>();
    ASSERT_TRUE(gun);
    ASSERT_TRUE(world.StepUntil([&] { return gun->Warning() != nullptr; }, 90)) << "a warning a second into its clip";
    EXPECT_TRUE(weapons_test::Clones("Husk Projectile(Clone)").empty());
    ASSERT_TRUE(world.StepUntil([&] { return !weapons_test::Clones("Husk Projectile(Clone)").empty(); }, 60));
    EXPECT_EQ(gun->Warning(), nullptr);
}

}  // namespace
