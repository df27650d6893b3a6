// Singleton policies and the custom-level lock.
#include <gtest/gtest.h>

#include "player/AutoAimSettings.h"
#include "player/LockedOrvikBehaviour.h"
#include "player/OcclusionFixer.h"
#include "player/OrvikSingleton.h"
#include "player/input/JoystickBind.h"
#include "engine/render/Occlusion.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;
using testing_support::TestWorld;

namespace {
// Has no Configure, so it shows the default policy: made on demand, with a later one taking over.
// The types below pass themselves to the template in the same way and differ in the flag they
// name.
class Plain : public OrvikSingleton<Plain> {};
class Unique : public OrvikSingleton<Unique> {
public:
    using Configure = ConfigureSingletonAttribute<SingletonFlags::DestroyDuplicates>;
};
// Never made on demand, so Instance() can return null and callers have to allow for it.
class Manual : public OrvikSingleton<Manual> {
public:
    using Configure = ConfigureSingletonAttribute<SingletonFlags::NoAutoInstance>;
};
class NoAwake : public OrvikSingleton<NoAwake> {
public:
    using Configure = ConfigureSingletonAttribute<SingletonFlags::NoAwakeInstance>;
};
class Persistent : public OrvikSingleton<Persistent> {
public:
    using Configure = ConfigureSingletonAttribute<SingletonFlags::PersistAutoInstance>;
};
class Locked : public LockedOrvikBehaviour {};
class Bystander : public Behaviour {
public:
    bool started = false;
    void Start() override { started = true; }
};
}  // namespace

TEST(Singleton, WithoutFlagsAnInstanceIsMadeOnDemandAndNamedAfterTheType) {
    TestWorld world;
    Plain* p = Plain::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject()->name(), "Plain");
    EXPECT_EQ(Plain::Instance(), p);
    Destroy(p->gameObject());
    // Destroy takes effect by the end of this step. Instance() must then notice that its stored
    // object is dead and make another one.
    world.Step();
    Plain* again = Plain::Instance();
    EXPECT_NE(again, nullptr);
    EXPECT_TRUE(IsAlive(again));
}

TEST(Singleton, DuplicatesEitherDestroyThemselvesOrTakeOver) {
    TestWorld world;
    Unique* first = world.MakeWith<Unique>("a");
    // Held by Ref because this object is expected to be destroyed, and a plain pointer could not
    // be tested afterwards.
    Ref<Unique> second(world.MakeWith<Unique>("b"));
    world.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(Unique::Instance(), first);

    world.MakeWith<Plain>("a");
    Plain* later = world.MakeWith<Plain>("b");
    // Without the DestroyDuplicates flag the last to wake becomes the instance.
    EXPECT_EQ(Plain::Instance(), later);
}

TEST(Singleton, NoAutoInstanceFindsOnlyWhileLoadingAndNoAwakeWaitsForEnable) {
    TestWorld world;
    EXPECT_EQ(Manual::Instance(), nullptr) << "the scene has loaded and none is present";
    // Marks the scene as still loading, the state in which a NoAutoInstance type may search for an
    // instance that has not registered.
    world.engine().activeScene()->isLoaded = false;
    GameObject* holder = world.Make("bars");
    holder->SetActive(false);
    Manual* m = holder->AddComponent<Manual>();
    holder->SetActive(true);
    // Forgets what waking may have registered, so the next call can only succeed by searching the
    // scene.
    Manual::SetInstance(nullptr);
    EXPECT_EQ(Manual::Instance(), m);
    // Put back before the next part, which expects a loaded scene.
    world.engine().activeScene()->isLoaded = true;

    GameObject* go = world.Make("na");
    go->SetActive(false);
    NoAwake* n = go->AddComponent<NoAwake>();
    // A disabled component on an active object wakes but is not enabled. This separates the two
    // moments at which an instance could register.
    n->SetEnabled(false);
    go->SetActive(true);
    NoAwake::SetInstance(nullptr);
    EXPECT_NE(NoAwake::Instance(), n) << "waking registers nothing";
    // Enabling registers n even if the call above has meanwhile made an instance of its own.
    n->SetEnabled(true);
    EXPECT_EQ(NoAwake::Instance(), n) << "enabling always registers";
}

namespace {
// A level's own single-instance builder, and a piece of the same level that asks for it
// while the level's objects are still waking, before the builder has woken itself.
class LevelBars : public OrvikSingleton<LevelBars> {
public:
    using Configure = ConfigureSingletonAttribute<SingletonFlags::NoAutoInstance>;
    static void Describe(Schema<LevelBars>&) {}
};
class EarlyAsker : public Behaviour {
public:
    Ref<LevelBars> found;
    // Asks during waking and stores the answer, so the test can check afterwards what was
    // available at that moment.
    void Awake() override { found = LevelBars::Instance(); }
    static void Describe(Schema<EarlyAsker>&) {}
};
// The scene text names its components by type, so both must be registered under these names for
// the load to create them.
ENGINE_REGISTER(LevelBars);
ENGINE_REGISTER(EarlyAsker);
}  // namespace

TEST(Singleton, ANoAutoInstanceSingletonIsFoundInItsLevelWhileTheLevelLoads) {
    TestWorld world;
    // The instance is static, so one left by an earlier test has to be cleared before the load.
    LevelBars::SetInstance(nullptr);
    // The order matters: the asker is listed first and wakes while the builder has not yet
    // registered itself.
    ASSERT_NE(world.LoadScene(R"({ "format": 1, "objects": [
        { "name": "asker", "components": [ { "type": "EarlyAsker" } ] },
        { "name": "bars", "components": [ { "type": "LevelBars" } ] } ] })", "Boss Level"), nullptr);
    auto* asker = FindObjectOfType<EarlyAsker>();
    ASSERT_NE(asker, nullptr);
    EXPECT_TRUE(asker->found) << "asked during the load: the level's own builder";
    // The object found must be the one from the scene, not an extra one made for the asker.
    EXPECT_EQ(asker->found.get(), FindObjectOfType<LevelBars>());
    EXPECT_TRUE(world.engine().activeScene()->isLoaded);
}

TEST(Singleton, AnInactiveNewcomerDoesNotDisplaceALiveOneUntilEnabled) {
    TestWorld world;
    Plain* live = world.MakeWith<Plain>("live");
    GameObject* go = world.Make("late");
    go->SetActive(false);
    Plain* late = go->AddComponent<Plain>();
    // The newcomer wakes when its object is switched on but stays disabled, so the live one must
    // keep its place until the next SetEnabled.
    late->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Plain::Instance(), live);
    late->SetEnabled(true);
    EXPECT_EQ(Plain::Instance(), late);
}

TEST(Singleton, PersistentAutoInstancesSurviveSceneLoads) {
    TestWorld world;
    Persistent* p = Persistent::Instance();
    // Survival is judged by where the object lives: in the scene kept across loads and not in the
    // active one.
    EXPECT_EQ(p->gameObject()->scene(), world.engine().dontDestroyOnLoadScene());
}

TEST(CustomLevelLock, RemovesTheWholeObjectOnlyWhileMainIsActive) {
    TestWorld world;
    Scene* main = world.engine().CreateScene("Main");
    {
        // A custom level's objects waking while the host scene is still active stay.
        GameObject* go = GameObject::Create("early", main);
        // This object belongs to Main, yet it stays, because the lock looks at the active scene
        // and not at the object's own.
        go->AddComponent<Locked>();
        EXPECT_TRUE(IsAlive(go));
    }
    world.engine().SetActiveScene(main);
    LogCapture log;
    GameObject* go = world.Make("late");
    // Kept inactive until both components are on it. Otherwise the lock would remove the object as
    // soon as it was added, before the bystander could join.
    go->SetActive(false);
    go->AddComponent<Locked>();
    Ref<Bystander> other(go->AddComponent<Bystander>());
    Ref<GameObject> ref(go);
    go->SetActive(true);
    // Gone as soon as the object is switched on, before any step, and its other component with it.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(other);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "THIS SCRIPT IS NOT SUPPORTED IN CUSTOM LEVELS!"));
    world.Step();
}

// Each of the game's components kept out of custom levels takes its object with it there.
template <class T>
void ExpectLeavesACustomLevel(TestWorld& world, const char* name) {
    GameObject* go = world.Make(name);
    Ref<GameObject> ref(go);
    // The object is already destroyed when this returns, so the component pointer is dropped and
    // only the Ref is examined.
    go->AddComponent<T>();
    EXPECT_FALSE(ref) << name << " stayed in a custom level";
}

TEST(CustomLevelLock, TheGamesLockedComponentsLeaveACustomLevel) {
    TestWorld world;
    // The active scene being Main is what makes this a custom level, so it is set before any
    // component is added.
    world.engine().SetActiveScene(world.engine().CreateScene("Main"));
    ExpectLeavesACustomLevel<JoystickBind>(world, "JoystickBind");
    ExpectLeavesACustomLevel<OcclusionFixer>(world, "OcclusionFixer");
    ExpectLeavesACustomLevel<AutoAimSettings>(world, "AutoAimSettings");
    world.Step();
}

TEST(OcclusionFixer, RemovesPortalsAndAreasWhenItStarts) {
    TestWorld world;
    Ref<OcclusionPortal> portal(world.MakeWith<OcclusionPortal>("door"));
    Ref<OcclusionArea> area(world.MakeWith<OcclusionArea>("room"));
    // Main is not the active scene here, so the fixer is not removed on waking and lives to start
    // in the next step.
    world.MakeWith<OcclusionFixer>("fixer");
    world.Step();
    EXPECT_FALSE(portal);
    EXPECT_FALSE(area);
}
