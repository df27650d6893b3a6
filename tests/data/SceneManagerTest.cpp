// Scene loading modes: single and additive, at the end of the frame, in the background
// with activation held back, by build index; the loaded notification, unloading and
// moving objects between scenes.
#include <gtest/gtest.h>

#include "Probes.h"
#include "support/TempDir.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace data_tests;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

// Builds a scene with a single probe whose object name and label are both the given name. The name
// is pasted in without escaping, so it must not contain quotes or backslashes.
std::string OneProbe(const std::string& name) {
    return R"({ "format": 1, "objects": [ { "name": ")" + name +
           R"(", "components": [ { "type": "DataProbe", "label": ")" + name + R"(" } ] } ] })";
}

// Waits for a background load the way game code does, and notes when it resumed.
class Loader : public Behaviour {
public:
    // Has to be set before Wait is started, because the coroutine awaits whatever is stored here.
    std::shared_ptr<SceneLoadOperation> op;
    bool resumed = false;
    Routine Wait() {
        co_await Await{op};
        resumed = true;
    }
};

class SceneModes : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProbeCounters();
        // The last two entries are there to fail: Broken has a file with an unknown component
        // type, and Gone has no file at all. Tests use the positions as build indices, so Level
        // 0-1 is 1 and Level 0-2 is 2.
        dir.Write("build.json", R"({ "format": 1, "scenes": ["Main Menu", "Level 0-1", "Level 0-2", "Broken", "Gone"] })");
        dir.Write("scenes/Main Menu.json", OneProbe("Menu"));
        dir.Write("scenes/Level 0-1.json", OneProbe("One"));
        dir.Write("scenes/Level 0-2.json", OneProbe("Two"));
        dir.Write("scenes/Broken.json", R"({ "format": 1, "objects": [ { "id": "b", "components": [ { "type": "Nope" } ] } ] })");
        DataLibrary::Get().SetRoot(dir.path());
    }
    SceneManager& sm() { return SceneManager::Get(); }

    TempDir dir;
    TestWorld world;
};

TEST_F(SceneModes, SingleReplacesEverythingButKeptObjectsAndAdditiveAddsBeside) {
    ASSERT_TRUE(sm().LoadSceneNow("Main Menu"));
    Ref<GameObject> menu = GameObject::Find("Menu");
    Ref<GameObject> kept = world.Make("Kept");
    DontDestroyOnLoad(kept);

    std::vector<std::pair<std::string, LoadSceneMode>> loaded;
    // Added after the menu has loaded, so the list records just the two level loads.
    sm().AddSceneLoaded([&](Scene& s, LoadSceneMode m) {
        // Notified after the new objects woke.
        EXPECT_TRUE(GameObject::Find(s.name == "Level 0-1" ? "One" : "Two")->GetComponent<DataProbe>()->awoken);
        loaded.emplace_back(s.name, m);
    });

    Scene* one = sm().LoadSceneNow("Level 0-1");
    ASSERT_TRUE(one);
    EXPECT_FALSE(menu);
    // Only the menu's object carried a probe; Kept has none, so one destroy accounts for the whole
    // old scene.
    EXPECT_EQ(DataProbe::destroyCount, 1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(sm().GetActiveScene(), one);
    EXPECT_EQ(sm().activeSceneName(), "Level 0-1");
    EXPECT_EQ(sm().activeSceneBuildIndex(), 1);

    Scene* two = sm().LoadSceneNow("Level 0-2", LoadSceneMode::Additive);
    ASSERT_TRUE(two);
    EXPECT_NE(GameObject::Find("One"), nullptr);
    EXPECT_EQ(sm().GetActiveScene(), one);  // an added scene does not take over
    // Kept is still alive, yet only the two loaded scenes are counted.
    EXPECT_EQ(sm().sceneCount(), 2);
    EXPECT_EQ(sm().GetSceneAt(1), two);
    EXPECT_EQ(sm().GetSceneByName("Level 0-2"), two);
    EXPECT_TRUE(sm().SetActiveScene(two));
    EXPECT_EQ(sm().activeSceneName(), "Level 0-2");

    EXPECT_EQ(loaded, (std::vector<std::pair<std::string, LoadSceneMode>>{
                          {"Level 0-1", LoadSceneMode::Single}, {"Level 0-2", LoadSceneMode::Additive}}));
}

// LoadScene only puts in a request, and the swap comes at the end of the next step. Code that runs
// after the call in the same frame can therefore still use the old scene's objects.
TEST_F(SceneModes, ALoadAskedForDuringAFrameHappensAtItsEnd) {
    ASSERT_TRUE(sm().LoadSceneNow("Main Menu"));
    world.Step();
    sm().LoadScene(1);
    EXPECT_NE(GameObject::Find("Menu"), nullptr);  // the rest of this frame still sees the old scene
    EXPECT_EQ(sm().activeSceneName(), "Main Menu");
    world.Step();
    EXPECT_EQ(GameObject::Find("Menu"), nullptr);
    EXPECT_EQ(sm().activeSceneName(), "Level 0-1");
    // The new objects are awake once the swap is done, but Start waits for the first frame they
    // take part in, one step later.
    EXPECT_FALSE(GameObject::Find("One")->GetComponent<DataProbe>()->started());
    world.Step();
    EXPECT_TRUE(GameObject::Find("One")->GetComponent<DataProbe>()->started());
}

TEST_F(SceneModes, HeldActivationStopsAtNinetyPercentUntilAllowed) {
    ASSERT_TRUE(sm().LoadSceneNow("Main Menu"));
    auto* loader = world.MakeWith<Loader>("Loader");
    // The load replaces the menu scene, and without this the loader and its waiting coroutine
    // would be destroyed along with it.
    DontDestroyOnLoad(loader);
    auto op = sm().LoadSceneAsync("Level 0-1");
    ASSERT_TRUE(op);
    // Cleared before any frame is stepped, so the load has no chance to activate by itself.
    op->allowSceneActivation = false;
    loader->op = op;
    loader->StartCoroutine(loader->Wait());

    world.Step(10);
    // Progress stops at 0.9 while activation is held back; the last tenth stands for the
    // activation itself.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(loader->resumed);
    // Built but asleep: not found, not awake, and the menu still runs.
    EXPECT_EQ(GameObject::Find("One"), nullptr);
    EXPECT_EQ(FindObjectsOfType<DataProbe>().size(), 1u);
    // The one wake is the menu's probe. The new scene's probe exists by now but must not have run
    // any hook.
    EXPECT_EQ(DataProbe::awakeCount, 1);
    EXPECT_EQ(sm().activeSceneName(), "Main Menu");
    EXPECT_EQ(sm().sceneCount(), 1);

    op->allowSceneActivation = true;
    world.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(sm().activeSceneName(), "Level 0-1");
    EXPECT_EQ(op->scene, sm().GetActiveScene());
    EXPECT_NE(GameObject::Find("One"), nullptr);
    EXPECT_EQ(GameObject::Find("Menu"), nullptr);
    // The scene is swapped in during the step before, and the waiting coroutine has continued by
    // the end of this one.
    world.Step();
    EXPECT_TRUE(loader->resumed);
}

TEST_F(SceneModes, ABackgroundLoadThatFailsFinishesAndLeavesTheSceneRunning) {
    ASSERT_TRUE(sm().LoadSceneNow("Main Menu"));
    auto op = sm().LoadSceneAsync("Broken");
    ASSERT_TRUE(op);
    // A failed load also sets isDone, otherwise whoever waits on it would wait forever. Callers
    // have to check failed to tell the two outcomes apart.
    EXPECT_TRUE(world.StepUntil([&] { return op->isDone; }, 10));
    EXPECT_TRUE(op->failed);
    EXPECT_EQ(sm().activeSceneName(), "Main Menu");
    EXPECT_NE(GameObject::Find("Menu"), nullptr);

    // A later load still goes through.
    auto next = sm().LoadSceneAsync("Level 0-2", LoadSceneMode::Additive);
    EXPECT_TRUE(world.StepUntil([&] { return next->isDone; }, 10));
    EXPECT_FALSE(next->failed);
    EXPECT_EQ(sm().sceneCount(), 2);
}

TEST_F(SceneModes, BuildListAnswersNamesIndicesAndWhatCanBeLoaded) {
    EXPECT_EQ(sm().sceneCountInBuildSettings(), 5);
    EXPECT_EQ(sm().GetSceneNameByBuildIndex(2), "Level 0-2");
    // Five entries have indices 0 to 4, so 5 is the first one past the end. An index out of range,
    // negative ones included, gives an empty name.
    EXPECT_EQ(sm().GetSceneNameByBuildIndex(5), "");
    EXPECT_EQ(sm().GetSceneNameByBuildIndex(-1), "");
    EXPECT_TRUE(sm().CanLoad("Level 0-1"));
    EXPECT_FALSE(sm().CanLoad("Gone"));       // listed, but it has no file
    EXPECT_FALSE(sm().CanLoad("Level 9-9"));  // not listed
    EXPECT_FALSE(sm().CanLoad("level 0-1"));  // names are exact

    LogCapture log;
    // A load that cannot start returns null instead of an operation marked as failed, so callers
    // must check the pointer before they use it.
    EXPECT_EQ(sm().LoadSceneAsync("Level 9-9"), nullptr);
    EXPECT_EQ(sm().LoadSceneAsync(7), nullptr);
    sm().LoadScene("Level 9-9");
    world.Step();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Level 9-9"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "build index 7"));
}

TEST_F(SceneModes, UnloadingDestroysTheSceneButNotWhatMovedOut) {
    ASSERT_TRUE(sm().LoadSceneNow("Level 0-1"));
    Scene* two = sm().LoadSceneNow("Level 0-2", LoadSceneMode::Additive);
    Ref<GameObject> one = GameObject::Find("One");
    Ref<GameObject> twoObj = GameObject::Find("Two");
    // The two objects trade places: Two leaves the scene about to be unloaded, and Stays goes into
    // it. What gets destroyed thus depends on where an object is now, not on where it was loaded
    // or made.
    sm().MoveGameObjectToScene(twoObj, sm().GetSceneByName("Level 0-1"));
    Ref<GameObject> stays = world.Make("Stays");
    sm().MoveGameObjectToScene(stays, two);

    auto op = sm().UnloadSceneAsync(two);
    ASSERT_TRUE(op);
    EXPECT_TRUE(stays);  // unloading happens at the end of the frame
    world.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(stays);
    EXPECT_TRUE(twoObj);
    EXPECT_TRUE(one);
    EXPECT_EQ(sm().sceneCount(), 1);

    LogCapture log;
    // Level 0-1 is the only scene left, so the request is refused with null and a warning.
    EXPECT_EQ(sm().UnloadSceneAsync("Level 0-1"), nullptr);  // the last scene stays
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "last one loaded"));
}

TEST_F(SceneModes, ALoadedHandlerWithAnOwnerIsDroppedWithIt) {
    GameObject* owner = world.Make("Owner");
    int calls = 0;
    // The second argument ties the handler to the owner's lifetime, so no call is needed to remove
    // it.
    sm().AddSceneLoaded([&](Scene&, LoadSceneMode) { ++calls; }, owner);
    // Both loads are additive because a single load would destroy Owner, which is not marked to be
    // kept, and the handler would go too early.
    ASSERT_TRUE(sm().LoadSceneNow("Level 0-1", LoadSceneMode::Additive));
    EXPECT_EQ(calls, 1);
    Destroy(owner);
    // The step lets the destruction take effect before the next load sends its notification; the
    // count then has to stay at 1.
    world.Step();
    ASSERT_TRUE(sm().LoadSceneNow("Level 0-2", LoadSceneMode::Additive));
    EXPECT_EQ(calls, 1);
}

}  // namespace
