// "Level 0-1" played from start to restart by an input file of the kind `game --input`
// reads, with nothing but keys and the mouse: the player turns to the husk pit, walks to its
// edge, shoots the husks that gather below with the left button, punches the thrower's first
// shot back into them, turns back, slides under the low ceiling, runs into the deadly pit and
// restarts with R.
#include <gtest/gtest.h>
#include <vector>
#include "enemies/EnemyIdentifier.h"
#include "enemies/ZombieMelee.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "player/NewMovement.h"
#include "progress/StatsManager.h"
#include "progress/hud/StyleHUD.h"
#include "support/TestWorld.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {

struct Level {
    Ref<GameObject> player;
    NewMovement* body = nullptr;
    StyleHUD* hud = nullptr;
    StatsManager* stats = nullptr;
    std::vector<Ref<EnemyIdentifier>> biters, throwers;

    void Find() {
        player = Ref<GameObject>(GameObject::FindWithTag(tag::Player));
        body = player ? player->GetComponent<NewMovement>() : nullptr;
        hud = FindObjectOfType<StyleHUD>(true);
        GameObject* room = GameObject::FindWithTag(tag::RoomManager);
        stats = room ? room->GetComponent<StatsManager>() : nullptr;
        biters.clear();
        throwers.clear();
        for (EnemyIdentifier* e : FindObjectsOfType<EnemyIdentifier>())
            (e->GetComponent<ZombieMelee>() ? biters : throwers).emplace_back(e);
    }
    static bool AllDead(const std::vector<Ref<EnemyIdentifier>>& v) {
        for (const auto& e : v)
            if (!e || !e->dead) return false;
        return !v.empty();
    }
};

}  // namespace

TEST(LevelPlay, ShootingTheHusksEarnsStyleThenThePitKillsAndRRestarts) {
    // The game's own seed for runs that name none.
    testing_support::TestWorld world(1);
    ASSERT_NE(SceneManager::Get().LoadSceneNow(scene::Level0_1), nullptr);
    ASSERT_TRUE(InputSystem::Get().LoadScript(GAME_DATA_DIR "/../tests/levels/level_play.json"));
    Level level;
    level.Find();
    ASSERT_TRUE(level.body && level.hud && level.stats);
    ASSERT_EQ(level.biters.size(), 2u);
    ASSERT_EQ(level.throwers.size(), 1u);

    int frame = 0;
    auto stepTo = [&](int last, auto&& until) {
        while (frame < last) {
            world.Step();
            ++frame;
            if (until()) return true;
        }
        return false;
    };
    bool sawKill = false, sawHeadshot = false;
    auto readFeed = [&] {
        // A biter killed by the punched-back shot counts as friendly fire.
        sawKill = sawKill || level.hud->feed().find("+ KILL") != std::string::npos ||
                  level.hud->feed().find("FRIENDLY FIRE") != std::string::npos;
        sawHeadshot = sawHeadshot || level.hud->feed().find("+ HEADSHOT") != std::string::npos;
        return false;
    };

    ASSERT_TRUE(stepTo(2, [&] { return level.body->activated; })) << "the player spawns inside the start trigger";
    ASSERT_TRUE(stepTo(360, [&] { readFeed(); return Level::AllDead(level.biters); }))
        << "the biters below the pit's edge die to the left button";
    EXPECT_GT(level.hud->currentMeter, 0);
    EXPECT_TRUE(level.hud->styleHud->activeSelf()) << "the meter shows while the combo runs";
    EXPECT_EQ(level.body->hp, 100) << "from the edge the biters cannot reach the player";

    ASSERT_TRUE(stepTo(590, [&] { readFeed(); return Level::AllDead(level.throwers); }))
        << "the thrower at the far wall dies too";
    stepTo(590, readFeed);
    EXPECT_TRUE(sawKill);
    EXPECT_TRUE(sawHeadshot);
    EXPECT_GE(level.hud->maxReachedRank, 1);
    EXPECT_GT(level.stats->stylePoints, 0);

    ASSERT_TRUE(stepTo(1000, [&] { return level.body->dead; })) << "the run back ends in the deadly pit";
    EXPECT_LT(level.player->transform()->position().y, -10);
    EXPECT_GT(level.player->transform()->position().z, 45);

    ASSERT_TRUE(stepTo(1010, [&] { return !level.player; })) << "R while dead reloads the level";
    world.Step(3);
    level.Find();
    ASSERT_TRUE(level.body);
    EXPECT_TRUE(level.body->activated);
    EXPECT_FALSE(level.body->dead);
    EXPECT_EQ(level.body->hp, 100);
    EXPECT_EQ(level.hud->currentMeter, 0) << "the style meter starts empty again";
    EXPECT_FALSE(level.hud->styleHud->activeSelf());
    ASSERT_EQ(level.biters.size(), 2u);
    ASSERT_EQ(level.throwers.size(), 1u);
    for (const auto& e : level.biters) EXPECT_FALSE(e->dead);
}
