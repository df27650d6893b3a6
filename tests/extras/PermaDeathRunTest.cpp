// A perma-death run: "PermaDeath" starts it at the first level, the tally outlives each scene
// change and sums the levels, the restart buttons are locked, and the first death ends it in
// "Level End"; outside levels and in custom levels the tally goes.
#include <gtest/gtest.h>
#include "engine/data/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/NewMovement.h"
#include "progress/GlobalLevelStats.h"
#include "progress/StatsManager.h"
#include "support/TestWorld.h"
#include "world/Names.h"

namespace {
engine::SceneManager& Scenes() { return engine::SceneManager::Get(); }

// A level of its own with a statistics manager whose clock reads the given seconds.
const char* kLevelWithRestartButton = R"({ "format": 1, "objects": [
  { "id": "rm", "name": "StatsManager", "tag": "RoomManager", "components": [{ "type": "StatsManager" }] },
  { "id": "restart", "name": "Restart Mission", "components": [{ "type": "RectTransform" }, { "type": "Button" }] }
] })";

game::StatsManager* Stats() { return engine::FindObjectOfType<game::StatsManager>(); }

void PlayLevel(testing_support::TestWorld& w, float seconds, int kills, int style) {
    game::StatsManager* sm = Stats();
    ASSERT_NE(sm, nullptr);
    sm->timer = false;
    sm->seconds = seconds;
    sm->kills = kills;
    sm->stylePoints = style;
    w.Step();
}

std::string Shown(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }
}  // namespace

TEST(PermaDeathRun, RunsFromPermaDeathThroughADeathToLevelEndWithItsTotals) {
    testing_support::TestWorld w;
    ASSERT_NE(Scenes().LoadSceneNow(game::scene::PermaDeath), nullptr);
    w.Step(2);
    ASSERT_EQ(Scenes().activeSceneName(), game::scene::Level0_1);
    EXPECT_EQ(engine::Prefs::GetInt("Diff", 0), 3);
    auto* tally = engine::FindObjectOfType<game::GlobalLevelStats>();
    ASSERT_NE(tally, nullptr);
    engine::Ref<game::GlobalLevelStats> kept(tally);

    PlayLevel(w, 100, 10, 1000);
    EXPECT_EQ(Shown(tally->time), "1:40.000");
    EXPECT_EQ(Shown(tally->title), "Level 0-1");

    ASSERT_NE(w.LoadScene(kLevelWithRestartButton, "Level 1-1"), nullptr);
    w.Step();
    ASSERT_TRUE(kept);
    // The new level's clock starts from 0, and the total shown never drops below the banked one.
    EXPECT_EQ(Shown(tally->time), "1:40.000");
    auto* restart = engine::GameObject::Find(game::object::RestartMission)->GetComponent<engine::Button>();
    EXPECT_FALSE(restart->interactable);
    PlayLevel(w, 90, 5, 500);
    EXPECT_EQ(Shown(tally->time), "3:10.000");

    ASSERT_NE(Scenes().LoadSceneNow(game::scene::Level0_1), nullptr);
    w.Step();
    PlayLevel(w, 80, 1, 25);
    EXPECT_EQ(Shown(tally->time), "4:30.000");
    EXPECT_EQ(Shown(tally->kills), "16");
    EXPECT_EQ(Shown(tally->style), "1525");

    engine::GameObject* player = engine::GameObject::FindWithTag(game::tag::Player);
    ASSERT_NE(player, nullptr);
    player->GetComponent<game::NewMovement>()->dead = true;
    // The killing hit takes style below zero within the frame; the total keeps the level's 0 floor.
    Stats()->stylePoints = -1000;
    w.Step(2);
    EXPECT_EQ(Scenes().activeSceneName(), game::scene::LevelEnd);
    ASSERT_TRUE(kept);  // "Level End" names a level: the totals stay up
    EXPECT_EQ(Shown(tally->title), "Level End");
    EXPECT_EQ(Shown(tally->time), "4:30.000");
    EXPECT_EQ(Shown(tally->kills), "16");
    EXPECT_EQ(Shown(tally->style), "1500");
}

TEST(PermaDeathRun, TheTallyGoesOutsideLevelsAndInCustomLevels) {
    {
        testing_support::TestWorld w;
        ASSERT_NE(Scenes().LoadSceneNow(game::scene::PermaDeath), nullptr);
        engine::Ref<game::GlobalLevelStats> kept(engine::FindObjectOfType<game::GlobalLevelStats>());
        w.Step(2);
        ASSERT_TRUE(kept);
        ASSERT_NE(Scenes().LoadSceneNow(game::scene::MainMenu), nullptr);
        w.Step(2);
        EXPECT_FALSE(kept);
    }
    {
        testing_support::TestWorld w;
        ASSERT_NE(w.LoadScene(R"({ "format": 1, "objects": [
            { "id": "g", "name": "Global Level Stats", "components": [{ "type": "GlobalLevelStats" }] }] })",
                              game::scene::CustomLevelMain),
                  nullptr);
        EXPECT_EQ(engine::FindObjectOfType<game::GlobalLevelStats>(), nullptr);
    }
}
