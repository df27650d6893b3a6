// "Level 0-1" played with the shotgun from an input file of the kind `game --input` reads,
// on the easiest difficulty: the player turns to the husk pit looking well down, draws slot 2,
// drops in beside the biters and holds the left button while sweeping the view across them
// as they close in. Only the point-blank blasts can kill here, so each kill is one.
#include <gtest/gtest.h>
#include <vector>
#include "enemies/EnemyIdentifier.h"
#include "enemies/ZombieMelee.h"
#include "engine/data/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "support/TestWorld.h"
#include "weapons/Shotgun.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

TEST(ShotgunLevelRun, TheBitersInThePitDieToPointBlankBlasts) {
    testing_support::TestWorld world(1);
    engine::Prefs::SetInt("Diff", 0);
    ASSERT_NE(SceneManager::Get().LoadSceneNow(scene::Level0_1), nullptr);
    ASSERT_TRUE(InputSystem::Get().LoadScript(GAME_DATA_DIR "/../tests/weapons/shotgun_run.json"));
    std::vector<Ref<EnemyIdentifier>> biters;
    for (EnemyIdentifier* e : FindObjectsOfType<EnemyIdentifier>())
        if (e->GetComponent<ZombieMelee>()) biters.emplace_back(e);
    ASSERT_EQ(biters.size(), 2u);

    bool drawn = false, allDead = false;
    for (int frame = 0; frame < 720 && !allDead; ++frame) {
        world.Step();
        drawn = drawn || FindObjectOfType<Shotgun>() != nullptr;
        allDead = true;
        for (auto& e : biters) allDead = allDead && e && e->dead;
    }
    EXPECT_TRUE(drawn) << "2 draws the shotgun";
    ASSERT_TRUE(allDead);
    for (auto& e : biters) {
        EXPECT_EQ(e->hitter, "shotgunzone");
        EXPECT_EQ(e->hitterWeapons, std::vector<std::string>{"shotgun0"});
    }
}
