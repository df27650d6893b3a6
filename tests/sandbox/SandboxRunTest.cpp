// "Sandbox" played: the arm's menu lists the catalogue, a husk, a block and a machine are spawned
// where the camera looks, and the delete mode takes the husk away again.
#include <gtest/gtest.h>
#include "combat/GoreZone.h"
#include "customlevels/DebugArm.h"
#include "engine/core/Mathf.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/Machine.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "weapons/BlackHole.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {

// Plays the Sandbox level itself with a gamepad, where the other sandbox tests build their own
// rigs. Both tests load the scene, wait until the player's movement is activated, and aim by
// writing the camera's two angles. The first uses small local helpers to open the menu, pick, aim
// and use the arm, then compares what the arm's zone holds. The second puts the arm out of use,
// collects the launcher from its pickup and follows one shot until the hole is gone.
TEST(SandboxScene, TheArmSpawnsAHuskABlockAndAMachineAndDeletesTheHusk) {
    testing_support::TestWorld world(1);
    ASSERT_NE(SceneManager::Get().LoadSceneNow("Sandbox"), nullptr);
    Gamepad& pad = InputSystem::Get().ConnectGamepad();
    GameObject* player = GameObject::FindWithTag(tag::Player);
    ASSERT_TRUE(player);
    ASSERT_TRUE(world.StepUntil([&] { return player->GetComponent<NewMovement>()->activated; }, 60));
    auto* arm = FindObjectOfType<DebugArm>();
    auto* cc = player->GetComponentInChildren<CameraController>(true);
    ASSERT_TRUE(arm && arm->menu && cc);

    // Turns a target point into yaw and pitch. For an offset of (4, -2, 8) the yaw is atan2(4, 8),
    // about 26.6 degrees, and the pitch is atan2(-2, 8.94), about -12.6, so looking down is
    // negative. The frames after it let the camera take the angles up before anything is aimed.
    auto lookAt = [&](Vector3 target) {
        const Vector3 d = target - cc->transform()->position();
        cc->rotationY = Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg;
        cc->rotationX = Mathf::Atan2(d.y, Vector2(d.x, d.z).magnitude()) * Mathf::Rad2Deg;
        world.Step(2);
    };
    // Takes the setter as a parameter so that either trigger can be held. The closing frame with
    // the trigger at 0 makes the next hold a new press.
    auto hold = [&](auto set, int frames) {
        set(1.0f);
        world.Step(frames);
        set(0.0f);
        world.Step();
    };
    auto fire1 = [&](float v) { pad.SetRightTrigger(v); };
    auto fire2 = [&](float v) { pad.SetLeftTrigger(v); };
    // The 30 frames after the release keep uses apart and give what was spawned time to start and
    // snap.
    auto use = [&] {
        pad.SetButton(GamepadButton::North, true);
        world.Step();
        pad.SetButton(GamepadButton::North, false);
        world.Step(30);
    };
    // The menu's button for an entry, clicked as the pointer would.
    auto pick = [&](const std::string& entry) {
        // Each pick has to open the menu afresh, because choosing an entry closes it.
        hold(fire1, 1);
        ASSERT_TRUE(arm->menu->gameObject()->activeSelf());
        Button* found = nullptr;
        for (Button* b : arm->menu->GetComponentsInChildren<Button>())
            if (b->gameObject()->name() == entry) found = b;
        // Stops before the null button is pressed. A failed ASSERT in a lambda leaves the lambda,
        // and the test goes on.
        ASSERT_TRUE(found) << entry;
        found->Press();
        world.Step();
        EXPECT_FALSE(arm->menu->gameObject()->activeSelf());
    };
    // Children come back in the order they were spawned, which is why index 0 is the husk, 1 the
    // block and 2 the machine below.
    auto spawned = [&] {
        std::vector<GameObject*> out;
        Transform* zone = arm->GetGoreZone()->transform();
        for (int i = 0; i < zone->childCount(); ++i)
            if (zone->GetChild(i)->gameObject()->name().find("(Clone)") != std::string::npos)
                out.push_back(zone->GetChild(i)->gameObject());
        return out;
    };

    pick("HUSK");
    lookAt({0, 0, 10});
    use();
    pick("BLOCK");
    lookAt({4, 0, 8});
    use();
    pick("MACHINE");
    lookAt({-4, 0, 12});
    use();
    std::vector<GameObject*> made = spawned();
    ASSERT_EQ(made.size(), 3u);
    // Holds the husk so that its deletion shows as an empty Ref.
    Ref<EnemyIdentifier> husk(made[0]->GetComponent<EnemyIdentifier>());
    ASSERT_TRUE(husk);
    EXPECT_EQ(made[1]->transform()->position(), Vector3(4, 1, 8)) << "the block sits on the grid";
    EXPECT_TRUE(made[2]->GetComponent<Machine>()) << "a machine where the camera looked";

    // A single held frame, since each further one would step past the delete mode.
    hold(fire2, 1);
    ASSERT_EQ(arm->mode, DebugArmMode::DELETE);
    // Aims 1 above the husk's base at its present position, so the ray meets the body and not the
    // floor beside it.
    lookAt(husk->transform()->position() + Vector3(0, 1, 0));
    use();
    EXPECT_FALSE(husk) << "deleted";
    EXPECT_EQ(spawned().size(), 2u) << "the block and the machine stay";
}

}  // namespace

namespace {

// Takes one shot from pickup to collapse. The order matters: the arm gives up the fire button
// first, the launcher is collected, and the husks are placed before the meter is filled and the
// shot taken.
TEST(SandboxScene, AFullKillMeterFiresTheBlackHoleIntoAGroup) {
    testing_support::TestWorld world(1);
    ASSERT_NE(SceneManager::Get().LoadSceneNow("Sandbox"), nullptr);
    Gamepad& pad = InputSystem::Get().ConnectGamepad();
    GameObject* player = GameObject::FindWithTag(tag::Player);
    ASSERT_TRUE(world.StepUntil([&] { return player->GetComponent<NewMovement>()->activated; }, 60));
    // Fire1 opens the spawn menu while the arm is in use; the launcher needs the button.
    FindObjectOfType<DebugArm>()->SetUseState(false);
    auto* gc = player->GetComponentInChildren<GunControl>(true);
    auto* cc = player->GetComponentInChildren<CameraController>(true);

    // The pickup by the start hands the launcher over and draws it.
    player->transform()->SetPosition({8, 1.75f, 0});
    // Ten frames on the spot give the pickup time to notice the player.
    world.Step(10);
    ASSERT_EQ(gc->slot4.size(), 1u);
    EXPECT_EQ(gc->currentWeapon.get(), gc->slot4[0].get());
    // Back to x = 0, in line with the middle of the group that is placed at z = 6.
    player->transform()->SetPosition({0, 1.75f, 0});
    world.Step(10);

    std::vector<std::string> errors;
    GameObject* huskTemplate = DataLibrary::Get().GetTemplate("enemies/Zombie", errors);
    std::vector<Ref<EnemyIdentifier>> group;
    for (float x : {-1.5f, 0.0f, 1.5f})
        group.emplace_back(Instantiate(huskTemplate, Vector3(x, 0, 6), Quaternion::identity())->GetComponent<EnemyIdentifier>());
    world.Step(3);

    cc->rotationY = 0;
    // 15 degrees down drops the aim by about 1.6 over the 6 units to the group, since 6 * tan(15)
    // is 1.6.
    cc->rotationX = -15;
    gc->killCharge = 10;
    world.StepSeconds(1);  // the launcher settles from its draw pose
    pad.SetRightTrigger(1);
    world.Step();
    pad.SetRightTrigger(0);
    world.Step();
    EXPECT_EQ(gc->killCharge, 0) << "the meter emptied into the shot";
    auto* launcher = gc->slot4[0]->GetComponent<BlackHoleCannon>();
    ASSERT_TRUE(launcher->currentbh);
    // Copied into a Ref because the wait below ends when the hole is destroyed.
    Ref<BlackHoleProjectile> hole = launcher->currentbh;
    // One frame is enough: the hole stays set off after the release and runs on to its collapse.
    pad.SetLeftTrigger(1);
    world.Step();
    pad.SetLeftTrigger(0);
    EXPECT_TRUE(hole->activated);
    ASSERT_TRUE(world.StepUntil([&] { return !hole; }, 600)) << "it collapses and is gone";
    // A husk may have been destroyed by now, so an empty Ref counts as dead, and h->dead is read
    // just for those that remain.
    for (auto& h : group) EXPECT_TRUE(!h || h->dead) << "the group died to its lightning";
}

}  // namespace
