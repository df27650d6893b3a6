// The shotguns as the sample level carries them: both variations in slot 2 of the weapon
// holder, each readied by its own draw clip; a gun put away and drawn again readies again.
#include <gtest/gtest.h>
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "weapons/Shotgun.h"
#include "world/Names.h"

namespace {

using namespace engine;

TEST(ShotgunTemplate, BothVariationsRideInSlotTwoAndEveryDrawReadiesTheGun) {
    testing_support::TestWorld world(1);
    ASSERT_NE(SceneManager::Get().LoadSceneNow(game::scene::Level0_1), nullptr);
    Keyboard& kb = InputSystem::Get().ConnectKeyboard();
    auto* gc = FindObjectOfType<game::GunControl>();
    ASSERT_TRUE(gc);
    world.Step(40);  // the start trigger hands out the weapons
    ASSERT_EQ(gc->slot2.size(), 2u);
    EXPECT_EQ(gc->slot2[0]->GetComponent<game::Shotgun>()->variation, 0);
    EXPECT_EQ(gc->slot2[1]->GetComponent<game::Shotgun>()->variation, 1);

    auto tap = [&](KeyCode k) {
        kb.SetKey(k, true);
        world.Step();
        kb.SetKey(k, false);
        world.Step();
    };
    auto drawnShotgun = [&] { return FindObjectOfType<game::Shotgun>(); };
    tap(KeyCode::Alpha2);
    ASSERT_TRUE(world.StepUntil([&] { return drawnShotgun() && drawnShotgun()->gunReady; }, 60))
        << "the draw clip readies the gun";
    tap(KeyCode::Alpha1);
    world.Step(30);
    EXPECT_EQ(drawnShotgun(), nullptr);
    tap(KeyCode::Alpha2);
    EXPECT_TRUE(world.StepUntil([&] { return drawnShotgun() && drawnShotgun()->gunReady; }, 60))
        << "drawn a second time, it readies again";
}

}  // namespace
