// The sample level's arena played through the input layer: the player comes off the
// course's far floor, passes the checkpoint, walks into the arena, the doors lock, two waves
// of husks die to the revolver, the way on opens and the music follows the fight; then the
// player dies in a second attempt, presses R and the room comes back as it was at the
// checkpoint. A second run goes on through the open door into the final pit.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "enemies/EnemyIdentifier.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Paths.h"
#include "engine/prefs/Prefs.h"
#include "engine/physics/Rigidbody.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "progress/FinalRank.h"
#include "progress/GameProgressSaver.h"
#include "progress/SaveRecords.h"
#include "progress/StatsManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "weapons/GunControl.h"
#include "weapons/Revolver.h"
#include "world/ActivateNextWave.h"
#include "world/BigDoor.h"
#include "world/CheckPoint.h"
#include "world/Door.h"
#include "world/MusicManager.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {

struct ArenaRun {
    testing_support::TestWorld& world;
    GameObject* player = nullptr;
    NewMovement* body = nullptr;
    CameraController* look = nullptr;
    StatsManager* stats = nullptr;
    MusicManager* music = nullptr;
    Gamepad* pad = nullptr;

    bool Load() {
        if (!SceneManager::Get().LoadSceneNow(scene::Level0_1)) return false;
        world.Step();
        player = GameObject::FindWithTag(tag::Player);
        body = player ? player->GetComponent<NewMovement>() : nullptr;
        GameObject* cam = GameObject::FindWithTag(tag::MainCamera);
        look = cam ? cam->GetComponent<CameraController>() : nullptr;
        GameObject* rm = GameObject::FindWithTag(tag::RoomManager);
        stats = rm ? rm->GetComponent<StatsManager>() : nullptr;
        music = MusicManager::Find();
        pad = &InputSystem::Get().ConnectGamepad();
        return body && look && stats && music && world.StepUntil([&] { return body->activated; }, 120);
    }

    // The live copy of the arena room, the one the player plays in.
    GameObject* Room() const {
        for (CheckPoint* cp : FindObjectsOfType<CheckPoint>())
            if (!cp->newRooms.empty() && cp->newRooms[0]) return cp->newRooms[0].get();
        return nullptr;
    }
    template <class T> T* InRoom(const char* name) const {
        GameObject* room = Room();
        if (!room) return nullptr;
        for (T* c : room->GetComponentsInChildren<T>(true))
            if (c->gameObject()->name() == name) return c;
        return nullptr;
    }
    std::vector<Ref<EnemyIdentifier>> LiveHusks() const {
        std::vector<Ref<EnemyIdentifier>> out;
        if (GameObject* room = Room())
            for (EnemyIdentifier* e : room->GetComponentsInChildren<EnemyIdentifier>())
                if (!e->dead) out.emplace_back(e);
        return out;
    }

    void Face(Vector3 target) {
        const Vector3 d = target - look->transform()->position();
        look->rotationY = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
        look->rotationX = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * Mathf::Rad2Deg;
    }
    // Walks forward along +z until pred holds.
    template <class P>
    bool WalkUntil(P&& pred, int maxFrames) {
        bool held = world.StepUntil([&] {
            look->rotationY = 0;
            look->rotationX = 0;
            pad->SetLeftStick({0, 1});
            return pred();
        }, maxFrames);
        pad->SetLeftStick({0, 0});
        return held;
    }
    // Shoots the nearest living husk until none is left alive or time runs out.
    bool ClearHusks(int maxFrames) {
        return world.StepUntil([&] {
            auto husks = LiveHusks();
            if (husks.empty()) {
                pad->SetRightTrigger(0);
                return true;
            }
            EnemyIdentifier* nearest = husks[0].get();
            for (auto& h : husks)
                if (Vector3::Distance(h->transform()->position(), player->transform()->position()) <
                    Vector3::Distance(nearest->transform()->position(), player->transform()->position()))
                    nearest = h.get();
            Face(nearest->transform()->position() + Vector3(0, 1.25f, 0));
            // Pull and let go, so every shot is a fresh press.
            pad->SetRightTrigger(pad->rightTrigger().value() > 0.5f ? 0 : 1);
            body->hp = 100;  // the fight is about the flow, not the player's survival
            return false;
        }, maxFrames);
    }
};

}  // namespace

TEST(LevelFlowRun, TheArenaLocksReleasesTwoWavesOpensAndARestartRebuildsItAtTheCheckpoint) {
    testing_support::TestWorld world(1);
    ArenaRun run{world};
    ASSERT_TRUE(run.Load());
    // The course ends on the far floor; the arena's way starts where it stops.
    run.player->transform()->SetPosition({0, 1.75f, 90});
    run.player->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
    world.Step();

    CheckPoint* checkpoint = FindObjectOfType<CheckPoint>();
    ASSERT_NE(checkpoint, nullptr);
    ASSERT_TRUE(run.WalkUntil([&] { return checkpoint->activated; }, 300)) << "the corridor leads over the checkpoint";
    EXPECT_EQ(run.stats->currentCheckPoint.get(), checkpoint);
    const int killsAtCheckpoint = run.stats->kills;
    const int styleAtCheckpoint = run.stats->stylePoints;

    Door* entry = run.InRoom<Door>("Arena Entry Door");
    Door* exit = run.InRoom<Door>("Arena Exit Door");
    ASSERT_TRUE(entry && exit);
    EXPECT_TRUE(entry->open);
    ASSERT_TRUE(run.WalkUntil([&] { return entry->locked; }, 300)) << "walking in locks the arena";
    EXPECT_TRUE(exit->locked);
    EXPECT_TRUE(run.music->arenaMode);
    EXPECT_EQ(run.music->targetTheme.get(), run.music->battleTheme.get()) << "the fight brings the battle music";
    world.StepSeconds(0.5f);
    EXPECT_FALSE(entry->open) << "the entry slides shut behind the player";

    ASSERT_TRUE(world.StepUntil([&] { return run.LiveHusks().size() == 2; }, 120)) << "the first wave arrives";
    ASSERT_TRUE(run.ClearHusks(1200)) << "the revolver clears the first wave";
    ASSERT_TRUE(world.StepUntil([&] { return run.LiveHusks().size() == 2; }, 180)) << "the second wave follows";
    ASSERT_TRUE(run.ClearHusks(1200)) << "and dies too";
    EXPECT_EQ(run.stats->kills, killsAtCheckpoint + 4);

    BigDoor* leaf = run.InRoom<BigDoor>("Exit Leaf Left");
    ASSERT_NE(leaf, nullptr);
    ASSERT_TRUE(world.StepUntil([&] { return !exit->locked && leaf->open; }, 180)) << "the last death opens the way on";
    EXPECT_FALSE(entry->locked);
    world.StepSeconds(1.5f);
    EXPECT_FALSE(run.music->arenaMode);
    EXPECT_EQ(run.music->targetTheme.get(), run.music->cleanTheme.get()) << "the music calms down after the fight";
    const int styleAfterFight = run.stats->stylePoints;
    EXPECT_GT(styleAfterFight, styleAtCheckpoint);

    // A second attempt: the player dies in the arena and restarts from the checkpoint.
    run.body->GetHurt(1000, false, 1, false, true);
    ASSERT_TRUE(run.body->dead);
    InputSystem::Get().ConnectKeyboard().SetKey(KeyCode::R, true);
    world.Step();
    InputSystem::Get().keyboard()->SetKey(KeyCode::R, false);
    world.Step(2);

    EXPECT_FALSE(run.body->dead);
    EXPECT_EQ(run.stats->restarts, 1);
    EXPECT_EQ(run.stats->kills, killsAtCheckpoint) << "the arena's kills are taken back";
    EXPECT_EQ(run.stats->stylePoints, styleAtCheckpoint / 3 * 2) << "style as at the checkpoint, less the respawn's third";
    EXPECT_LT(Vector3::Distance(run.player->transform()->position(), checkpoint->transform()->position()), 2.0f);
    Door* rebuiltEntry = run.InRoom<Door>("Arena Entry Door");
    ASSERT_NE(rebuiltEntry, nullptr);
    EXPECT_NE(rebuiltEntry, entry) << "the room is a fresh copy";
    EXPECT_FALSE(rebuiltEntry->locked);
    EXPECT_TRUE(rebuiltEntry->open) << "its entry stands open again";
    EXPECT_TRUE(run.LiveHusks().empty()) << "the waves wait for the player to walk in again";
    ASSERT_TRUE(run.WalkUntil([&] { return rebuiltEntry->locked; }, 400)) << "and the arena runs again";
    EXPECT_TRUE(world.StepUntil([&] { return run.LiveHusks().size() == 2; }, 120));
}

// The whole way of the sample level's second half: over the checkpoint, through the arena's
// two waves, down the corridor behind its big door and into the final pit, whose results
// come up with the clock stopped and the level saved as done.
TEST(LevelFlowRun, TheClearedArenaLeadsOnToTheFinalPitWhichStopsTheClockAndSavesTheLevel) {
    testing_support::TempDir user;
    Paths::SetUserDir(user.path());
    Prefs::SetInt("Diff", 2);
    testing_support::TestWorld world(1);
    ArenaRun run{world};
    ASSERT_TRUE(run.Load());
    run.player->transform()->SetPosition({0, 1.75f, 90});
    run.player->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
    world.Step();
    Door* entry = nullptr;
    ASSERT_TRUE(run.WalkUntil([&] { return (entry = run.InRoom<Door>("Arena Entry Door")) && entry->locked; }, 600));
    ASSERT_TRUE(world.StepUntil([&] { return run.LiveHusks().size() == 2; }, 120));
    ASSERT_TRUE(run.ClearHusks(1200));
    ASSERT_TRUE(world.StepUntil([&] { return run.LiveHusks().size() == 2; }, 180));
    ASSERT_TRUE(run.ClearHusks(1200));
    BigDoor* leaf = run.InRoom<BigDoor>("Exit Leaf Left");
    ASSERT_NE(leaf, nullptr);
    ASSERT_TRUE(world.StepUntil([&] { return leaf->open; }, 240));
    world.StepSeconds(1.0f);  // the leaves swing clear

    ASSERT_TRUE(run.WalkUntil([&] { return run.stats->infoSent; }, 1800))
        << "the way on ends in the final pit; the player stopped at z " << run.player->transform()->position().z;
    EXPECT_FALSE(run.stats->timer) << "the pit stops the clock";
    ASSERT_TRUE(run.stats->fr);
    EXPECT_TRUE(run.stats->fr->gameObject()->activeInHierarchy()) << "the results come up";
    GameProgressData progress;
    std::string error;
    ASSERT_EQ(saves::Read(GameProgressSaver::DifficultyPath(2), progress, error), saves::ReadResult::Read) << error;
    EXPECT_EQ(progress.levelNum, 2) << "the first mission is done";
    Paths::SetUserDir("");
}
