// A scripted run of the sample level with the revolver: the weapon holder and the style
// canvas sit under the player's camera as the player template carries them, a row of
// standing husks waits on the start floor, a charged shot pierces the row, and normal shots
// finish it off while the style meter fills.
#include <gtest/gtest.h>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include "enemies/EnemyIdentifier.h"
#include "enemies/ZombieMelee.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSystem.h"
#include "player/CameraController.h"
#include "progress/StyleCalculator.h"
#include "progress/hud/StyleHUD.h"
#include "render/SampleScene.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "weapons/Revolver.h"
#include "weapons/RevolverBeam.h"
#include "world/Names.h"

namespace {

struct SampleLevelRun {
    explicit SampleLevelRun(testing_support::TestWorld& w) : world(w) {}
    testing_support::TestWorld& world;
    engine::GameObject* cam = nullptr;
    game::GunControl* gc = nullptr;
    game::StyleHUD* hud = nullptr;
    game::StyleCalculator* calc = nullptr;
    engine::Gamepad* pad = nullptr;
    std::vector<game::EnemyIdentifier*> row;

    bool Load() {
        if (!engine::SceneManager::Get().LoadSceneNow(game::scene::Level0_1)) return false;
        world.Step();
        cam = engine::GameObject::FindWithTag(game::tag::MainCamera);
        if (!cam) return false;
        // The player template carries the weapon holder and the style canvas under its camera.
        gc = cam->GetComponentInChildren<game::GunControl>(true);
        hud = cam->GetComponentInChildren<game::StyleHUD>(true);
        calc = cam->GetComponentInChildren<game::StyleCalculator>(true);
        if (!gc || !hud || !calc) {
            ADD_FAILURE() << "the player's camera lacks its weapons or style meter";
            return false;
        }
        std::vector<std::string> errors;
        engine::GameObject* husk = engine::DataLibrary::Get().GetTemplate("enemies/Zombie", errors);
        for (float z : {6.0f, 9.0f, 12.0f}) {
            engine::GameObject* h = engine::Instantiate(husk, {0, 0, z}, engine::Quaternion::Euler(0, 180, 0));
            // They stand: without their attack brain they never walk at the player.
            if (auto* brain = h->GetComponent<game::ZombieMelee>()) brain->SetEnabled(false);
            row.push_back(h->GetComponent<game::EnemyIdentifier>());
        }
        pad = &engine::InputSystem::Get().ConnectGamepad();
        world.Step();
        gc->YesWeapon();  // what the level's activator does
        return true;
    }

    // Turns the view as the look input would: yaw on the body, pitch on the camera.
    void AimAt(game::EnemyIdentifier* eid, float extraYaw = 0) {
        const engine::Vector3 d = eid->transform()->position() + engine::Vector3(0, 1.25f, 0) - cam->transform()->position();
        const float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg + extraYaw;
        const float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg;
        if (auto* look = cam->GetComponent<game::CameraController>()) {
            look->rotationY = yaw;
            look->rotationX = pitch;
        } else {
            cam->transform()->SetRotation(engine::Quaternion::Euler(-pitch, yaw, 0));
        }
    }

    // Holds the trigger at the husk until it dies; false when it outlives maxFrames.
    bool ShootDown(game::EnemyIdentifier* eid, int maxFrames = 600) {
        engine::Ref<game::EnemyIdentifier> target(eid);
        bool died = world.StepUntil([&] {
            if (!target || target->dead) return true;
            AimAt(target.get());
            pad->SetRightTrigger(1);
            return false;
        }, maxFrames);
        pad->SetRightTrigger(0);
        world.Step();
        return died;
    }
};

TEST(SampleLevelRun, AChargedShotPiercesARowOfHusksAndShotsFinishThemForStyle) {
    testing_support::TestWorld world;
    SampleLevelRun run(world);
    ASSERT_TRUE(run.Load());
    ASSERT_EQ(run.gc->slot1.size(), 2u) << "the piercer, then the coin revolver";
    auto* rev = run.gc->slot1[0]->GetComponent<game::Revolver>();
    ASSERT_TRUE(world.StepUntil([&] { return rev->gunReady && rev->shootReady; }, 120)) << "the draw readies the gun";

    // The charged shot: wound up on Fire2 and let go at full charge, along the row.
    run.AimAt(run.row[1]);
    run.pad->SetLeftTrigger(1);
    world.StepSeconds(0.7f);
    run.pad->SetLeftTrigger(0);
    world.StepSeconds(0.4f);
    for (game::EnemyIdentifier* eid : run.row) EXPECT_LT(eid->health, eid->maxHealth) << "every husk in the row is hit";

    for (game::EnemyIdentifier* eid : run.row) EXPECT_TRUE(run.ShootDown(eid));

    EXPECT_TRUE(run.calc->enemiesShot);
    EXPECT_GT(run.hud->currentMeter, 0);
    EXPECT_GT(run.hud->maxReachedRank, 0) << "three kills in quick order climb the ranks";
}

// The picture of the charged shot: the beam across the view and the style meter in its
// corner. Drawn where a display exists (xvfb-run gives one); KEEP_SCREENSHOT names a file to
// keep it in.
TEST(SampleLevelRun, ThePictureShowsTheBeamAndTheStyleMeter) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display to draw the picture in";
    testing_support::TestWorld world;
    testing_support::GlWindow gl;
    if (!gl.Open()) GTEST_SKIP() << "no OpenGL context can be made here";
    SampleLevelRun run(world);
    ASSERT_TRUE(run.Load());
    auto* rev = run.gc->slot1[0]->GetComponent<game::Revolver>();
    ASSERT_TRUE(world.StepUntil([&] { return rev->gunReady && rev->shootReady; }, 120));
    run.AimAt(run.row[1], 4);  // a little to the side, so the beam crosses the view
    run.pad->SetLeftTrigger(1);
    world.StepSeconds(0.7f);
    run.pad->SetLeftTrigger(0);
    world.Step(3);
    std::vector<game::RevolverBeam*> beams = engine::FindObjectsOfType<game::RevolverBeam>();
    ASSERT_FALSE(beams.empty());
    engine::PixelImage img;
    ASSERT_TRUE(engine::RenderSystem::Get().ReadScreen(img));
    testing_support::TempDir scratch;
    const std::string path = scratch / "revolver_beam.png";
    EXPECT_TRUE(engine::RenderSystem::Get().SaveScreenshot(path));
    if (const char* keep = std::getenv("KEEP_SCREENSHOT")) engine::RenderSystem::Get().SaveScreenshot(keep);
    EXPECT_TRUE(run.hud->styleHud->activeSelf());
    gl.Close();
}

}  // namespace
