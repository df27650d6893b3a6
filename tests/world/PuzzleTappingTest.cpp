// The tile puzzle of "Level 0-1"'s world room solved as a player does it: stepping up to the
// screen holsters the weapons and puts the arm in its tapping mode, the crosshair is the
// pointer, and holding fire on the start while looking across the fill to the end draws the
// red path; letting go finishes it and the door opens. Leaving the zone brings the weapons
// back; away from the screen, or paused, fire presses nothing on it.
#include <gtest/gtest.h>
#include <cmath>
#include "combat/FistControl.h"
#include "combat/Punch.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "menus/OptionsManager.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "world/Names.h"
#include "world/Puzzle.h"
#include "world/ScreenZone.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace game;

namespace {
constexpr float kRadToDeg = 57.29578f;

struct Tapping : ::testing::Test {
    testing_support::TestWorld world;
    NewMovement* player = nullptr;
    CameraController* cam = nullptr;
    PuzzleController* pc = nullptr;
    ScreenZone* zone = nullptr;

    void SetUp() override {
        Prefs::OpenInMemory();
        ASSERT_TRUE(SceneManager::Get().LoadSceneNow(scene::Level0_1));
        player = FindObjectOfType<NewMovement>(true);
        pc = FindObjectOfType<PuzzleController>();
        zone = FindObjectOfType<ScreenZone>();
        ASSERT_TRUE(player && pc && zone);
        world.StepSeconds(1);  // the start trigger hands out the weapons and the arm
        cam = FindObjectOfType<CameraController>();
        ASSERT_TRUE(cam);
    }
    void StandAt(Vector3 p) {
        player->transform()->SetPosition(p);
        player->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
    }
    // Turns the view so the crosshair lies on the middle of a tile of the screen.
    void LookAt(const PuzzlePanel* tile) {
        Rect r = tile->GetComponent<RectTransform>()->CanvasRect();
        Vector3 middle = pc->transform()->TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
        Vector3 d = middle - cam->transform()->position();
        cam->rotationY = std::atan2(d.x, d.z) * kRadToDeg;
        cam->rotationX = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRadToDeg;
    }
    void Fire(bool down) { InputSystem::Get().ConnectMouse().SetButton(MouseButton::Left, down); }
};
}  // namespace

TEST_F(Tapping, TheArmDrawsTheRedPathAcrossTheScreenAndTheDoorOpens) {
    GameObject* door = GameObject::Find("Puzzle Door");
    ASSERT_TRUE(door);
    ASSERT_EQ(pc->panels.size(), 3u);
    const Vector3 inFront{-53.5f, 1.75f, 25.5f};
    StandAt(inFront);
    world.Step(3);
    auto* fists = player->GetComponentInChildren<FistControl>(true);
    auto* arm = player->GetComponentInChildren<Punch>();
    auto* guns = player->GetComponentInChildren<GunControl>(true);
    ASSERT_TRUE(fists && arm && guns);
    EXPECT_TRUE(zone->inUse);
    EXPECT_TRUE(fists->shopping);
    EXPECT_TRUE(arm->shopping) << "the arm taps while the player stands at the screen";
    EXPECT_FALSE(guns->activated) << "the weapons are holstered at the screen";

    // Hold fire on the start, look across the fill to the end, let go.
    LookAt(pc->panels[0].get());
    world.Step();
    Fire(true);
    for (int f = 0; f < 24; ++f) {  // held past the quick-tap window
        StandAt(inFront);
        LookAt(pc->panels[0].get());
        world.Step();
    }
    EXPECT_TRUE(pc->puzzleInProgress);
    for (size_t tile : {1u, 2u}) {
        for (int f = 0; f < 3; ++f) {
            StandAt(inFront);
            LookAt(pc->panels[tile].get());
            world.Step();
        }
    }
    EXPECT_EQ(pc->activatedPanels.size(), 3u);
    Fire(false);
    world.Step();
    EXPECT_TRUE(pc->solved);
    world.StepSeconds(0.6f);
    EXPECT_FALSE(door->activeSelf()) << "the door is out of the way";

    // Away from the screen the arm punches again and the weapons come back.
    StandAt({-45, 1.75f, 12});
    world.Step(3);
    EXPECT_FALSE(zone->inUse);
    EXPECT_FALSE(arm->shopping);
    EXPECT_TRUE(guns->activated);
}

TEST_F(Tapping, FireOutsideTheZoneOrWhilePausedPressesNothing) {
    auto* options = GameObject::FindWithTag(tag::RoomManager)->GetComponent<OptionsManager>();
    ASSERT_TRUE(options);
    struct Case {
        const char* name;
        Vector3 at;
        bool paused;
    };
    for (const Case& c : {Case{"outside the zone", {-53.5f, 1.75f, 18}, false}, Case{"paused at the screen", {-53.5f, 1.75f, 25.5f}, true}}) {
        StandAt(c.at);
        world.Step(3);
        LookAt(pc->panels[0].get());
        world.Step();
        if (c.paused) options->Pause();
        Fire(true);
        world.Step(3);
        Fire(false);
        world.Step();
        if (c.paused) options->UnPause();
        world.Step();
        EXPECT_FALSE(pc->puzzleInProgress) << c.name;
        EXPECT_TRUE(pc->activatedPanels.empty()) << c.name;
    }
}
