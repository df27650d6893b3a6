// The random-room mode's sequence: plain scenes first, odds of a special scene that grow
// with each plain one, no special twice, the finale and the ending, and the counter.
#include <gtest/gtest.h>
#include <set>
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "world/Names.h"
#include "world/RandomRooms.h"

using namespace engine;
using namespace game;

namespace {


struct RandomRooms : ::testing::Test {
    testing_support::TestWorld world;
    RoomManager* rm = nullptr;
    RandomRooms() {
        GameObject* go = world.Make("Room Manager");
        go->SetTag(tag::RoomManager);
        go->SetActive(false);
        rm = go->AddComponent<RoomManager>();
        rm->rooms = 2;
        go->SetActive(true);
        DontDestroyOnLoad(go);  // the mode's own scenes load under it
    }
    // An exit as the player leaves it, then the counter's step.
    int Exit(const char* kind) {
        rm->SwitchRooms(kind);
        world.StepSeconds(0.12f);
        return rm->lastLoaded;
    }
};

TEST_F(RandomRooms, TheFirstFourExitsAreAlwaysPlain) {
    rm->newRoomMinChance = 1;  // every roll is 0
    EXPECT_EQ(Exit("Hallway"), 1);
    EXPECT_EQ(Exit("Room"), 3);
    EXPECT_EQ(Exit("Hallway"), 1);
    EXPECT_EQ(Exit("Room"), 3);
    EXPECT_EQ(rm->totalLevels, 4);
    const int special = Exit("Hallway");
    EXPECT_TRUE(special == 1 || special == 2) << "with certain odds the fifth is special";
    EXPECT_EQ(rm->clearedRooms, 1);
    EXPECT_GE(rm->newRoomMinChance, 3);
    EXPECT_LE(rm->newRoomMinChance, 5);
}

TEST_F(RandomRooms, OddsGrowWithEveryPlainSceneUntilASpecialIsCertain) {
    rm->totalLevels = 4;
    rm->newRoomMinChance = 4;
    int plainsInARow = 0;
    for (int i = 0; i < 4 && rm->clearedHallways == 0; ++i) {
        const int before = rm->newRoomMinChance;
        Exit("Room");
        if (rm->clearedHallways == 0) {
            ++plainsInARow;
            EXPECT_EQ(rm->newRoomMinChance, before - 1) << "a plain scene after a roll above 0";
        }
    }
    EXPECT_EQ(rm->clearedHallways, 1) << "at 1 in 1 the special comes";
    EXPECT_LE(plainsInARow, 3);
}

TEST_F(RandomRooms, EverySpecialOnceThenTheFinaleThenTheEnding) {
    rm->totalLevels = 4;
    std::multiset<int> specials;
    for (int i = 0; i < 200 && !rm->allClear; ++i) {
        const bool hallway = i % 2 == 0;
        const int roomsBefore = rm->clearedRooms, hallsBefore = rm->clearedHallways;
        const int loaded = Exit(hallway ? "Hallway" : "Room");
        if (rm->clearedRooms != roomsBefore || rm->clearedHallways != hallsBefore) specials.insert(loaded);
    }
    ASSERT_TRUE(rm->allClear);
    EXPECT_EQ(specials, (std::multiset<int>{1, 2, 3, 4})) << "each special scene exactly once";
    EXPECT_EQ(rm->lastLoaded, 5) << "the finale";
    Ref<GameObject> manager(rm->gameObject());
    rm->SwitchRooms("Hallway");
    EXPECT_TRUE(rm->fadeToFin);
    world.Step();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.1f) << "the ending plays in slow motion";
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.002f);
    EXPECT_EQ(rm->lastLoaded, 5);
    EXPECT_TRUE(world.StepUntil([&] { return !manager; }, 200)) << "0.1 s of slow time later";
    EXPECT_FLOAT_EQ(Time::timeScale, 1) << "the last scene is walked at normal speed";
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
}

// The player walks out of the start room, a hallway and a room: each exit loads the next
// scene of the mode and the counter that survives the loads moves on.
TEST(RandomRoomsPlay, WalkingThroughThreeExitsLoadsHallwayRoomHallway) {
    testing_support::TestWorld world;
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow("Random Rooms"));
    world.Step(2);
    GameObject* manager = GameObject::FindWithTag(tag::RoomManager);
    ASSERT_TRUE(manager);
    RoomManager* rm = manager->GetComponent<RoomManager>();
    const char* expected[] = {"Random Hallway", "Random Room", "Random Hallway"};
    for (int i = 0; i < 3; ++i) {
        GameObject* player = GameObject::FindWithTag(tag::Player);
        ASSERT_TRUE(player);
        RoomArea* exit = FindObjectOfType<RoomArea>();
        ASSERT_TRUE(exit);
        const Vector3 door = exit->transform()->position();
        // Step into the exit, then out of it on the far side.
        player->transform()->SetPosition(door);
        world.Step(3);
        player->transform()->SetPosition(door + Vector3{0, 0, 4});
        ASSERT_TRUE(world.StepUntil([&] { return rm->totalLevels == i + 1; }, 120)) << "exit " << i;
        world.Step(2);
        EXPECT_EQ(SceneManager::Get().GetActiveScene()->name, expected[i]) << rm->lastLoaded << " " << rm->buildOffset;
        EXPECT_EQ(rm->gameObject(), manager) << "the manager survives the load";
    }
    EXPECT_EQ(manager->GetComponentInChildren<Text>(true)->text, "003");
}

TEST(RandomRoomsCounter, ShowsThreeDigitsUpToAThousand) {
    const std::pair<int, const char*> rows[] = {{0, "000"}, {7, "007"}, {42, "042"}, {999, "999"}, {1000, "???"}};
    for (auto [n, text] : rows) EXPECT_EQ(RoomManager::CounterText(n), text);
}

}  // namespace
