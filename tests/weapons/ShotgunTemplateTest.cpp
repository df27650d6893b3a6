// The shotguns as the sample level carries them: both variations in slot 2 of the weapon
// holder, each readied by its own draw clip; a gun put away and drawn again readies again.
#include <gtest/gtest.h>
#include "weapons/ArmedLevel.h"
#include "weapons/Shotgun.h"

namespace {

using namespace engine;

TEST(ShotgunTemplate, BothVariationsRideInSlotTwoAndEveryDrawReadiesTheGun) {
    weapons_test::ArmedLevel level;
    ASSERT_TRUE(level.Load());
    game::GunControl* gc = level.gc;
    ASSERT_EQ(gc->slot2.size(), 2u);
    EXPECT_EQ(gc->slot2[0]->GetComponent<game::Shotgun>()->variation, 0);
    EXPECT_EQ(gc->slot2[1]->GetComponent<game::Shotgun>()->variation, 1);

    auto drawnShotgun = [&] { return FindObjectOfType<game::Shotgun>(); };
    level.Tap(KeyCode::Alpha2);
    ASSERT_TRUE(level.world.StepUntil([&] { return drawnShotgun() && drawnShotgun()->gunReady; }, 60))
        << "the draw clip readies the gun";
    level.Tap(KeyCode::Alpha1);
    level.world.Step(30);
    EXPECT_EQ(drawnShotgun(), nullptr);
    level.Tap(KeyCode::Alpha2);
    EXPECT_TRUE(level.world.StepUntil([&] { return drawnShotgun() && drawnShotgun()->gunReady; }, 60))
        << "drawn a second time, it readies again";
}

}  // namespace
