// A scripted run of the sample level from the same kind of input file a person could pass to
// the game: the start trigger brings the player to life, the player runs the course without
// jumping the pit, falls into it and dies, and the restart key brings the level back.
#include <gtest/gtest.h>

#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Image.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "player/PlayerActivator.h"
#include "progress/StatsManager.h"
#include "support/TestWorld.h"
#include "world/DeathZone.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

TEST(LevelRun, ThePlayerStartsAtTheTriggerDiesInThePitAndTheRestartKeyBringsTheLevelBack) {
    testing_support::TestWorld world;
    ASSERT_NE(SceneManager::Get().LoadSceneNow(scene::Level0_1), nullptr);
    Ref<GameObject> player(GameObject::FindWithTag(tag::Player));
    ASSERT_TRUE(player);
    NewMovement* body = player->GetComponent<NewMovement>();
    CameraController* view = player->GetComponentInChildren<CameraController>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(body->activated) << "the level starts with the player inert";
    EXPECT_FALSE(view->activated);
    world.Step();
    ASSERT_TRUE(InputSystem::Get().LoadScript(GAME_DATA_DIR "/../tests/levels/death_run.json"));

    int activatedAt = -1, diedAt = -1, reloadedAt = -1;
    for (int frame = 1; frame <= 400 && reloadedAt < 0; ++frame) {
        world.Step();
        if (!player) {
            reloadedAt = frame;
            break;
        }
        if (activatedAt < 0 && body->activated && view->activated) activatedAt = frame;
        if (diedAt < 0 && body->dead) {
            diedAt = frame;
            EXPECT_LT(player->transform()->position().y, -10) << "death came in the pit";
            EXPECT_FALSE(GameObject::Find("Pit Death Zone")->GetComponent<DeathZone>()->enabled());
            ASSERT_TRUE(body->blackScreen);
            EXPECT_TRUE(body->blackScreen->gameObject()->activeInHierarchy());
            EXPECT_GE(body->blackScreen->color.a, 1) << "the pit blacks the screen out at once";
        }
    }
    EXPECT_GE(activatedAt, 1);
    EXPECT_LE(activatedAt, 2) << "the player spawns inside the start trigger";
    ASSERT_GT(diedAt, activatedAt);
    ASSERT_GT(reloadedAt, diedAt) << "the restart key while dead reloads the level";
    EXPECT_GE(reloadedAt, 330);

    // The level as it was at the start: a fresh, inert player at the spawn, brought to life
    // again by the start trigger.
    GameObject* again = GameObject::FindWithTag(tag::Player);
    ASSERT_NE(again, nullptr);
    NewMovement* fresh = again->GetComponent<NewMovement>();
    EXPECT_FALSE(fresh->dead);
    EXPECT_EQ(fresh->hp, 100);
    EXPECT_TRUE(GameObject::Find("Pit Death Zone")->GetComponent<DeathZone>()->enabled());
    EXPECT_NEAR(again->transform()->position().z, 0, 0.5f);
    ASSERT_TRUE(world.StepUntil([&] { return fresh->activated; }, 5));
    EXPECT_TRUE(GameObject::FindWithTag(tag::RoomManager)->GetComponent<StatsManager>()->timer);
}
