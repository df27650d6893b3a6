// The arsenal as the sample levels carry it: the magnet nailgun in slot 3 of the weapon holder,
// readied by its draw clip and again after every draw; and the husk in "Level 0-2"'s range that
// warns with its revolver and then fires it, on its own clip.
#include <gtest/gtest.h>
#include "enemies/EnemyRevolver.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"
#include "weapons/ArmedFixture.h"
#include "weapons/ArmedLevel.h"
#include "weapons/Nailgun.h"
#include "world/Names.h"

namespace {

using namespace engine;

TEST(NailgunTemplate, TheMagnetNailgunRidesInSlotThreeAndEveryDrawReadiesIt) {
    weapons_test::ArmedLevel level;
    ASSERT_TRUE(level.Load());
    ASSERT_EQ(level.gc->slot3.size(), 1u);
    auto* gun = level.gc->slot3[0]->GetComponent<game::Nailgun>();
    ASSERT_TRUE(gun);
    EXPECT_EQ(gun->variation, game::Nailgun::kMagnet);
    EXPECT_TRUE(gun->nail && gun->magnetNail);

    level.Tap(KeyCode::Alpha3);
    ASSERT_TRUE(level.world.StepUntil([&] { return gun->canShoot; }, 60)) << "the draw clip readies the gun";
    level.Tap(KeyCode::Alpha1);
    level.world.Step(30);
    EXPECT_FALSE(gun->canShoot);
    level.Tap(KeyCode::Alpha3);
    EXPECT_TRUE(level.world.StepUntil([&] { return gun->canShoot; }, 60)) << "drawn a second time, it readies again";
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
