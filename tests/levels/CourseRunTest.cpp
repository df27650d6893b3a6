// A scripted run of the sample level, played headless from the same input file a person
// could pass to the game: slide under the low ceiling, jump the pit, climb the shaft with
// three wall jumps and stand in the goal.
#include <gtest/gtest.h>
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace {

TEST(CourseRun, TheScriptedRunSlidesUnderTheCeilingClimbsTheShaftAndReachesTheGoal) {
    testing_support::TestWorld world;
    ASSERT_NE(engine::SceneManager::Get().LoadSceneNow(game::scene::Level0_1), nullptr);
    world.Step();
    auto* player = engine::GameObject::FindWithTag(game::tag::Player);
    ASSERT_NE(player, nullptr);
    auto* body = player->GetComponent<game::NewMovement>();
    ASSERT_NE(body, nullptr);
    engine::GameObject* goal = engine::GameObject::Find("Goal");
    ASSERT_NE(goal, nullptr);
    ASSERT_TRUE(engine::InputSystem::Get().LoadScript(GAME_DATA_DIR "/../tests/levels/course_run.json"));

    // The ceiling's underside is 2 units up; only a sliding body fits beneath it.
    bool stoodUnderCeiling = false, slidUnderCeiling = false;
    int mostWallJumps = 0;
    for (int frame = 0; frame < 420; ++frame) {
        world.Step();
        float z = player->transform()->position().z;
        if (z > 16 && z < 24) {
            if (body->sliding) slidUnderCeiling = true;
            else stoodUnderCeiling = true;
        }
        mostWallJumps = std::max(mostWallJumps, body->currentWallJumps);
    }
    EXPECT_TRUE(slidUnderCeiling);
    EXPECT_FALSE(stoodUnderCeiling);
    EXPECT_EQ(mostWallJumps, 3);
    const engine::Vector3 at = player->transform()->position();
    EXPECT_TRUE(goal->GetComponent<engine::Collider>()->bounds().Contains(at))
        << "ended at " << at.x << ", " << at.y << ", " << at.z;
}

}  // namespace
