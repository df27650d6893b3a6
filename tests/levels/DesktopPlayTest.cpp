// A desktop player in the sample level, from the same kind of input file a person could pass
// to the game: the physical keys and the mouse, presented as the gamepad, must reach the body
// and the camera. W A S D walk, Space jumps, Left Shift dashes, the mouse turns the body and
// tilts the camera.
#include <gtest/gtest.h>
#include <vector>
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {

struct Sample {
    Vector3 position, velocity;
    float bodyYaw = 0, bodyPitch = 0, cameraYaw = 0, cameraPitch = 0;
    bool boost = false;
};

// Euler angles come back in [0, 360); this maps them to (-180, 180].
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

TEST(DesktopPlay, KeysMoveJumpAndDashAndTheMouseTurnsTheBodyAndTiltsTheCamera) {
    testing_support::TestWorld world;
    ASSERT_NE(SceneManager::Get().LoadSceneNow(scene::Level0_1), nullptr);
    world.Step();
    GameObject* player = GameObject::FindWithTag(tag::Player);
    ASSERT_NE(player, nullptr);
    auto* body = player->GetComponent<NewMovement>();
    auto* view = player->GetComponentInChildren<CameraController>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(InputSystem::Get().LoadScript(GAME_DATA_DIR "/../tests/levels/desktop_play.json"));

    std::vector<Sample> at(1);  // at[f]: after frame f of the script
    for (int frame = 1; frame <= 330; ++frame) {
        world.Step();
        Sample s;
        s.position = player->transform()->position();
        s.velocity = body->rb->velocity();
        s.bodyYaw = Signed(player->transform()->eulerAngles().y);
        s.bodyPitch = Signed(player->transform()->eulerAngles().x);
        s.cameraYaw = Signed(view->transform()->localEulerAngles().y);
        s.cameraPitch = Signed(view->transform()->localEulerAngles().x);
        s.boost = body->boost;
        at.push_back(s);
    }
    ASSERT_TRUE(body->activated && view->activated) << "the start trigger brings the player to life";

    // Walking: each key along its own axis, the other axis left alone.
    const Vector3 forward = at[35].position - at[4].position;
    const Vector3 back = at[70].position - at[35].position;
    const Vector3 left = at[105].position - at[70].position;
    const Vector3 right = at[140].position - at[105].position;
    EXPECT_GT(forward.z, 2);
    EXPECT_LT(back.z, -2);
    EXPECT_LT(left.x, -2);
    EXPECT_GT(right.x, 2);
    for (float drift : {forward.x, back.x, left.z, right.z}) EXPECT_LT(Mathf::Abs(drift), 0.2f);

    // Space jumps: the body rises well clear of the floor.
    float highest = at[150].position.y;
    for (int f = 150; f <= 215; ++f) highest = Mathf::Max(highest, at[f].position.y);
    EXPECT_GT(highest - at[149].position.y, 1.5f);

    // Left Shift dashes along the view, at three times the run speed.
    EXPECT_TRUE(at[221].boost);
    EXPECT_GT(at[225].velocity.z, 40);

    // The mouse's sideways motion turns the body; the camera keeps no yaw of its own.
    EXPECT_NEAR(at[262].bodyYaw, 90, 0.01f);
    EXPECT_NEAR(at[262].cameraYaw, 0, 0.01f);
    // And walking follows the new facing.
    const Vector3 turned = at[300].position - at[269].position;
    EXPECT_GT(turned.x, 2);
    EXPECT_LT(Mathf::Abs(turned.z), 0.2f);

    // Moving the mouse up tilts the camera up; the body stays level.
    EXPECT_NEAR(view->rotationX, 30, 0.01f);
    EXPECT_NEAR(at[312].cameraPitch, -30, 0.01f);
    EXPECT_NEAR(at[312].bodyPitch, 0, 0.01f);
}

}  // namespace
