// The end of "Level 0-1" as a player reaches it: the final pit takes the player over, draws
// them to its centre and settles the view before it saves and hands over; the results count
// and credit the money; fire at the second pit carries the player's fall into "Level 0-2".
// Also the scene changes bound to level data, which resolve against the build list only.
#include <gtest/gtest.h>
#include <cmath>
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Paths.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "progress/FinalRank.h"
#include "progress/GameProgressSaver.h"
#include "progress/PreviousMissionSaver.h"
#include "progress/SaveRecords.h"
#include "progress/StatsManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "world/AbruptLevelChanger.h"
#include "world/FinalPit.h"
#include "world/SecretMissionPit.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {

class LevelExit : public ::testing::Test {
protected:
    LevelExit() { Paths::SetUserDir(user.path()); }
    ~LevelExit() override { Paths::SetUserDir(""); }

    void Load(const char* level) {
        ASSERT_TRUE(SceneManager::Get().LoadSceneNow(level));
        world.Step(2);
        player = GameObject::FindWithTag(tag::Player);
        ASSERT_TRUE(player);
        nm = player->GetComponent<NewMovement>();
        cc = player->GetComponentInChildren<CameraController>(true);
        sm = GameObject::FindWithTag(tag::RoomManager)->GetComponent<StatsManager>();
        for (FinalPit* p : FindObjectsOfType<FinalPit>())
            if (!p->secondPit) pit = p;
        ASSERT_TRUE(nm && cc && sm && pit);
    }
    // Puts the player just inside the top of the pit, off its centre line, looking down.
    void DropIn(Vector3 offset = {3, 0, -2}) {
        nm->activated = true;
        cc->activated = true;
        cc->rotationX = 60;
        cc->rotationY = 350;
        const Vector3 top = pit->transform()->position() + Vector3{0, 15, 0};
        player->transform()->SetPosition(top + offset);
        nm->rb->SetVelocity(Vector3::zero());
    }
    void Fire() {
        pad->SetRightTrigger(1);
        world.Step();
        pad->SetRightTrigger(0);
        world.Step();
    }

    testing_support::TestWorld world;
    testing_support::TempDir user;
    Gamepad* pad = &InputSystem::Get().ConnectGamepad();
    Ref<GameObject> player;
    NewMovement* nm = nullptr;
    CameraController* cc = nullptr;
    StatsManager* sm = nullptr;
    FinalPit* pit = nullptr;
};

}  // namespace

TEST_F(LevelExit, TheFinalPitSettlesThePlayerThenSavesShowsTheResultsAndGoesOnToTheNextLevel) {
    Prefs::SetInt("Diff", 2);
    Load(scene::Level0_1);
    sm->levelNumber = 1;  // the mission number level data gives "Level 0-1"
    sm->timer = true;
    sm->seconds = 42;
    for (FinalPit* p : FindObjectsOfType<FinalPit>()) p->rotation = 10;  // both pits of the level turn alike
    DropIn();
    world.Step(2);
    EXPECT_FALSE(nm->activated);
    EXPECT_FALSE(cc->activated);
    EXPECT_FALSE(sm->timer);
    const float stopped = sm->seconds;

    // Nothing is handed over before the view has settled: pitch level, heading wrapped from
    // 350 to -10 and turned up to 10.
    ASSERT_TRUE(world.StepUntil([&] { return pit->infoSent; }, 300));
    EXPECT_FLOAT_EQ(cc->rotationX, 0.001f);
    EXPECT_FLOAT_EQ(cc->rotationY, 10);
    const Vector3 at = player->transform()->position();
    EXPECT_NEAR(at.x, pit->transform()->position().x, 0.01f);
    EXPECT_NEAR(at.z, pit->transform()->position().z, 0.01f);
    EXPECT_FLOAT_EQ(sm->seconds, stopped);

    game::GameProgressData progress;
    std::string error;
    ASSERT_EQ(saves::Read(GameProgressSaver::DifficultyPath(2), progress, error), saves::ReadResult::Read) << error;
    EXPECT_EQ(progress.levelNum, 2);

    FinalRank* fr = sm->fr.get();
    ASSERT_TRUE(fr);
    EXPECT_TRUE(fr->gameObject()->activeInHierarchy());
    EXPECT_EQ(fr->targetLevelName, scene::Level0_2);
    Fire();  // skip the count
    ASSERT_TRUE(world.StepUntil([&] { return fr->complete && fr->reachedSecondPit; }, 300))
        << fr->complete << fr->reachedSecondPit << " y " << player->transform()->position().y << " i " << fr->i << " skip " << fr->skipping;
    game::GameProgressMoneyAndGear general;
    ASSERT_EQ(saves::Read(GameProgressSaver::GeneralPath(), general, error), saves::ReadResult::Read) << error;
    EXPECT_EQ(general.money, fr->totalPoints);
    EXPECT_GT(general.money, 0);

    const Vector3 falling = nm->rb->velocity();
    pad->SetRightTrigger(1);
    world.Step();
    pad->SetRightTrigger(0);
    ASSERT_TRUE(world.StepUntil([&] { return SceneManager::Get().activeSceneName() == scene::Level0_2; }, 120));
    world.Step();  // the new level starts
    GameObject* next = GameObject::FindWithTag(tag::Player);
    ASSERT_TRUE(next);
    // The fall goes on in the new level (not the standard drop at 100 units per second).
    EXPECT_LT(falling.y, -1.0f);
    EXPECT_NEAR(next->GetComponent<Rigidbody>()->velocity().y, falling.y, 2.0f);
    EXPECT_FALSE(GameObject::FindWithTag(tag::PlayerPosInfo));
}

TEST_F(LevelExit, ADeadPlayerInThePitIsNeitherMovedNorHandedOver) {
    Load(scene::Level0_1);
    DropIn();
    world.Step();
    nm->hp = 0;
    nm->dead = true;
    const Vector3 at = player->transform()->position();
    world.Step(30);
    EXPECT_FALSE(pit->infoSent);
    EXPECT_FLOAT_EQ(player->transform()->position().x, at.x);
}

TEST_F(LevelExit, APitWhoseNextSceneIsNotInTheBuildGoesToTheMainMenu) {
    EXPECT_EQ(FinalPit::LoadableOrMainMenu(scene::Level0_2), scene::Level0_2);
    EXPECT_EQ(FinalPit::LoadableOrMainMenu("Level 9-9"), scene::MainMenu);
    EXPECT_EQ(FinalPit::LoadableOrMainMenu("../scenes/Level 0-1"), scene::MainMenu);
    EXPECT_EQ(FinalPit::LoadableOrMainMenu(""), scene::MainMenu);
}

TEST_F(LevelExit, AbruptChangesResolveNamesAgainstTheBuildListOnly) {
    Load(scene::Level0_1);
    auto* changer = world.MakeWith<AbruptLevelChanger>("Changer");
    changer->AbruptChangeLevel("/etc/passwd");
    world.Step();
    EXPECT_EQ(SceneManager::Get().activeSceneName(), scene::MainMenu);

    // The furthest level of a finished save is the level count 69, which names no scene.
    Prefs::SetInt("Diff", 0);
    GameProgressSaver::SaveProgress(2);
    ASSERT_EQ(GameProgressSaver::GetProgress(0), 69);
    changer = world.MakeWith<AbruptLevelChanger>("Changer");
    changer->GoToSavedLevel();
    world.Step();
    EXPECT_EQ(SceneManager::Get().activeSceneName(), scene::MainMenu);
}

TEST_F(LevelExit, GoingBackToTheSavedMissionForgetsIt) {
    Load(scene::Level0_2);
    auto* changer = world.MakeWith<AbruptLevelChanger>("Changer");
    changer->saveMission = true;
    changer->AbruptChangeLevel(scene::MainMenu);
    world.Step(2);
    ASSERT_EQ(SceneManager::Get().activeSceneName(), scene::MainMenu);
    auto* saver = FindObjectOfType<PreviousMissionSaver>(true);
    ASSERT_TRUE(saver);
    EXPECT_EQ(saver->previousMission, 2);

    changer = world.MakeWith<AbruptLevelChanger>("Changer");
    changer->GoToSavedLevel();
    world.Step(2);
    EXPECT_EQ(SceneManager::Get().activeSceneName(), scene::Level0_2);
    EXPECT_FALSE(FindObjectOfType<PreviousMissionSaver>(true));
}

TEST_F(LevelExit, TheSecretMissionPitMarksItsMissionEachTimeThePlayerEnters) {
    GameObject* body = world.Make("Player");
    body->SetTag(tag::Player);
    auto* collider = body->AddComponent<BoxCollider>();
    auto* found = world.MakeWith<SecretMissionPit>("Half Pit");
    found->missionNumber = 4;
    found->halfUnlock = true;
    auto* completed = world.MakeWith<SecretMissionPit>("Pit");
    completed->missionNumber = 4;
    found->OnTriggerEnter(*collider);
    game::GameProgressMoneyAndGear general;
    std::string error;
    ASSERT_EQ(saves::Read(GameProgressSaver::GeneralPath(), general, error), saves::ReadResult::Read) << error;
    EXPECT_EQ((*general.secretMissions)[4], 1);
    completed->OnTriggerEnter(*collider);
    found->OnTriggerEnter(*collider);  // found again after completing: stays completed
    ASSERT_EQ(saves::Read(GameProgressSaver::GeneralPath(), general, error), saves::ReadResult::Read) << error;
    EXPECT_EQ((*general.secretMissions)[4], 2);
}
