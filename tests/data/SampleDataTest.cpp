// The game's own data: every scene in the build list loads without an error.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

TEST(GameData, EverySceneInTheBuildListLoads) {
    TestWorld world;
    SceneManager& sm = SceneManager::Get();
    // With an empty build list the loop below would pass without loading anything, so the test
    // stops here.
    ASSERT_GT(sm.sceneCountInBuildSettings(), 0) << "data folder: " << DataLibrary::Get().root();
    EXPECT_EQ(sm.GetSceneNameByBuildIndex(0), "Main Menu");
    for (int i = 0; i < sm.sceneCountInBuildSettings(); ++i) {
        std::string name = sm.GetSceneNameByBuildIndex(i);
        // A fresh capture for each scene, so an error is reported under the name of the scene that
        // logged it.
        LogCapture log;
        EXPECT_NE(sm.LoadSceneNow(name), nullptr) << name;
        for (const auto& e : log.entries())
            if (e.level == LogLevel::Error) ADD_FAILURE() << name << ": " << e.text;
        // Gives the scene three frames to run before the next load replaces it.
        world.Step(3);
    }
}
