// Arenas and waves: the entry locks the doors and releases the enemies one by one, a wave
// completes at its count (also when the count overshoots) and releases the next, and the
// last wave unlocks the doors one by one and brings the calm music back.
#include <gtest/gtest.h>
#include <vector>
#include "FlowWorld.h"
#include "engine/physics/Collider.h"
#include "world/ActivateArena.h"
#include "world/ActivateNextWave.h"
#include "world/Door.h"

using namespace engine;
using namespace game;

namespace {

// Hands a tagged player or enemy collider straight to an arena's OnTriggerEnter, or writes a
// wave's deadEnemies by hand, then steps the world and watches doors, enemies and music. Physics
// contacts and real kills are not needed. Links such as doors, enemies and counts are filled in
// before the first step, and triggers or deaths come after it. Entries and waves remove themselves
// once spent, so tests that outlive them hold a Ref, which turns false instead of dangling.
struct Arenas : flow_test::FlowWorld {
    Collider* playerCollider = nullptr;
    Collider* enemyCollider = nullptr;

    void SetUp() override {
        MakeRoomManager();
        GameObject* player = world.Make("Player");
        player->SetTag(tag::Player);
        playerCollider = player->AddComponent<BoxCollider>();
        GameObject* enemy = world.Make("Enemy");
        enemy->SetTag(tag::Enemy);
        enemyCollider = enemy->AddComponent<BoxCollider>();
    }
    Door* MakeDoor(const char* name) { return world.MakeWith<Door>(name); }
    // The object starts switched off, so a later true activeSelf shows that the arena or wave
    // under test switched it on.
    GameObject* Inactive(const char* name, Transform* parent = nullptr) {
        GameObject* go = world.Make(name);
        if (parent) go->transform()->SetParent(parent, false);
        go->SetActive(false);
        return go;
    }
    // Reads the object's own flag, so the state of a parent does not change the count.
    static int CountActive(const std::vector<GameObject*>& v) {
        int n = 0;
        for (GameObject* go : v) n += go->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(Arenas, TheEntryLocksItsDoorsAtOnceThenReleasesAnEnemyAfterOneSecondAndOneEveryTenth) {
    Door* door = MakeDoor("Door");
    std::vector<GameObject*> enemies = {Inactive("A"), Inactive("B"), Inactive("C")};
    auto* arena = world.MakeWith<ActivateArena>("Arena");
    Ref<ActivateArena> watch(arena);
    arena->doors = {Ref<Door>(door)};
    for (GameObject* e : enemies) arena->enemies.emplace_back(e);
    world.Step();

    // The enemy goes first on purpose: a refused touch must not use up the entry, which the
    // player's touch right after still has to start.
    arena->OnTriggerEnter(*enemyCollider);
    EXPECT_FALSE(arena->activated) << "a player's arena ignores enemies";
    arena->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(door->locked);
    EXPECT_TRUE(music->arenaMode);
    EXPECT_EQ(music->targetTheme.get(), music->battleTheme.get());

    // Releases are due at 1.0, 1.1 and 1.2 s. The checks fall at 0.95, 1.05, 1.15 and 1.25 s,
    // halfway between them, so a small timing error cannot change a count.
    world.StepSeconds(0.95f);
    EXPECT_EQ(CountActive(enemies), 0);
    world.StepSeconds(0.1f);
    EXPECT_EQ(CountActive(enemies), 1);
    world.StepSeconds(0.1f);
    EXPECT_EQ(CountActive(enemies), 2);
    world.StepSeconds(0.1f);
    EXPECT_EQ(CountActive(enemies), 3);
    world.Step();
    EXPECT_FALSE(watch) << "a spent entry removes itself";
}

TEST_F(Arenas, EntriesForEnemiesOrWaitingOnAStatusAnswerOnlyWhenAllowed) {
    GameObject* enemy = Inactive("Enemy A");
    auto* forEnemy = world.MakeWith<ActivateArena>("Enemies' Arena");
    forEnemy->forEnemy = true;
    forEnemy->enemies = {Ref<GameObject>(enemy)};
    // This arena has no ArenaStatus above it, while the gated one below is parented to an object
    // that carries one. The pair separates having no status from having one that is not yet
    // activated.
    auto* waiting = world.MakeWith<ActivateArena>("Waiting Arena");
    waiting->waitForStatus = true;
    GameObject* statusHolder = world.Make("Socket Room");
    auto* status = statusHolder->AddComponent<ArenaStatus>();
    auto* gated = world.MakeWith<ActivateArena>("Gated Arena");
    gated->transform()->SetParent(statusHolder->transform(), false);
    gated->waitForStatus = true;
    world.Step();

    forEnemy->OnTriggerEnter(*playerCollider);
    EXPECT_FALSE(forEnemy->activated);
    // No step runs between this trigger and the check, so the release has to happen inside the
    // call, unlike the one second wait of an arena with doors.
    forEnemy->OnTriggerEnter(*enemyCollider);
    EXPECT_TRUE(enemy->activeSelf()) << "with no doors the first enemy comes at once";
    EXPECT_FALSE(music->arenaMode) << "an enemies' arena leaves the music alone";

    waiting->OnTriggerEnter(*playerCollider);
    EXPECT_FALSE(waiting->activated) << "no status among its ancestors: it never starts";
    gated->OnTriggerEnter(*playerCollider);
    EXPECT_FALSE(gated->activated);
    // The earlier refusal leaves the arena usable: once the status is set, entering again starts
    // it.
    status->activated = true;
    gated->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(gated->activated);
}

TEST_F(Arenas, AWaveCompletesAtItsCountEvenWhenTheCountOvershootsAndReleasesTheNext) {
    struct Case { const char* what; int enemyCount; int deaths; };
    // In the second case deadEnemies jumps from 1 to 3 and never equals the count of 2, so a test
    // for equality would wait for good. In the third, 0 deaths already meet a count of 0.
    const Case cases[] = {
        {"exactly the count", 2, 2},
        {"a kill counted twice", 2, 3},
        {"no enemies at all", 0, 0},
    };
    for (const Case& c : cases) {
        GameObject* waveObject = world.Make("Wave");
        auto* wave = waveObject->AddComponent<ActivateNextWave>();
        Ref<ActivateNextWave> watch(wave);
        wave->enemyCount = c.enemyCount;
        GameObject* next = Inactive("Next Wave");
        GameObject* extra = Inactive("Lights");
        wave->nextEnemies = {Ref<GameObject>(next)};
        wave->toActivate = {Ref<GameObject>(extra)};
        world.Step();
        // The zero case skips this part, since one short of it would be -1 deaths.
        if (c.enemyCount > 0) {
            wave->deadEnemies = c.enemyCount - 1;
            world.Step(3);
            EXPECT_FALSE(wave->activated) << c.what << ": one death short";
        }
        // Both remaining deaths land between two physics steps when a kill counts twice.
        wave->deadEnemies = c.deaths;
        // A few steps make sure that a physics step has seen the deaths, yet stay well below the
        // second after which the next wave comes.
        world.Step(3);
        EXPECT_TRUE(wave->activated) << c.what;
        EXPECT_TRUE(extra->activeSelf()) << c.what << ": what it switches on comes at once";
        EXPECT_FALSE(next->activeSelf()) << c.what;
        world.StepSeconds(1.05f);
        EXPECT_TRUE(next->activeSelf()) << c.what << ": the next wave a second later";
        world.Step();
        EXPECT_FALSE(watch) << c.what;
        // Each round builds its own wave, so this object is cleared away before the next case
        // starts.
        Destroy(waveObject);
    }
}

TEST_F(Arenas, ADeathMarkerCountsOnceForItsWave) {
    GameObject* waveObject = world.Make("Wave");
    auto* wave = waveObject->AddComponent<ActivateNextWave>();
    // Five is far more than the marker can add, so the wave does not complete and deadEnemies can
    // still be read at the end.
    wave->enemyCount = 5;
    GameObject* marker = Inactive("Scripted Death", waveObject->transform());
    marker->AddComponent<DeathMarker>();
    world.Step();
    marker->SetActive(true);
    // Switching the marker off and on again would bring the number to 2 if it counted at each
    // activation.
    marker->SetActive(false);
    marker->SetActive(true);
    EXPECT_EQ(wave->deadEnemies, 1);
}

TEST_F(Arenas, TheLastWaveUnlocksItsDoorsATenthApartOpensTheForwardOneAndCalmsTheMusic) {
    Door* doors[] = {MakeDoor("Door 1"), MakeDoor("Door 2"), MakeDoor("Door 3")};
    auto* wave = world.MakeWith<ActivateNextWave>("Last Wave");
    wave->lastWave = true;
    wave->enemyCount = 1;
    for (Door* d : doors) wave->doors.emplace_back(d);
    wave->doorForward = doors[1];
    world.Step();
    music->ArenaMusicStart();
    // There is no entry arena in this test, so the locked doors and the arena music it would leave
    // behind are set up by hand.
    for (Door* d : doors) d->Lock();
    music->PlayBattleMusic();
    // Calm music is asked for while arena mode is on, and the target theme must stay the battle
    // one.
    music->PlayCleanMusic();
    EXPECT_EQ(music->targetTheme.get(), music->battleTheme.get()) << "the arena holds battle music while enemies die";

    wave->deadEnemies = 1;
    world.Step();  // the physics step that sees the death
    auto lockedCount = [&] {
        int n = 0;
        for (Door* d : doors) n += d->locked ? 1 : 0;
        return n;
    };
    // The wave's steps are due at 1.0, 1.1, 1.2 and 1.3 s after the death, and the checks fall
    // 0.05 s to either side, at 0.95, 1.05 and so on up to 1.35 s.
    world.StepSeconds(0.95f);
    EXPECT_EQ(lockedCount(), 3);
    world.StepSeconds(0.1f);
    EXPECT_EQ(lockedCount(), 2) << "door 1 at 1.0 s";
    // Door 1 is unlocked but stays shut; doors[1] was named as doorForward, and that one also
    // opens.
    EXPECT_FALSE(doors[0]->open);
    world.StepSeconds(0.1f);
    EXPECT_EQ(lockedCount(), 1) << "door 2 at 1.1 s";
    EXPECT_TRUE(doors[1]->open) << "the forward door also opens";
    world.StepSeconds(0.1f);
    EXPECT_EQ(lockedCount(), 0) << "door 3 at 1.2 s";
    EXPECT_TRUE(music->arenaMode);
    world.StepSeconds(0.1f);
    EXPECT_FALSE(music->arenaMode) << "the music calms at 1.3 s";
    EXPECT_EQ(music->targetTheme.get(), music->cleanTheme.get());
}

TEST_F(Arenas, TheLastKillSlowsTimeUnlessTheWaveIsForEnemies) {
    CameraController* cc = MakeCamera();
    auto* wave = world.MakeWith<ActivateNextWave>("Last Wave");
    // This wave gets no count and no deaths, and still ends within the two steps below. The
    // enemies' wave needs one death, so the slowdown seen first cannot come from it.
    wave->lastWave = true;
    auto* enemiesWave = world.MakeWith<ActivateNextWave>("Enemies' Last Wave");
    enemiesWave->lastWave = true;
    enemiesWave->forEnemies = true;
    enemiesWave->enemyCount = 1;
    world.Step(2);
    EXPECT_FLOAT_EQ(cc->slowDown, 0.15f);
    // Back to normal speed, so that any slowdown caused by the enemies' wave would show in the
    // last check.
    cc->slowDown = 1;
    enemiesWave->deadEnemies = 1;
    world.Step();
    EXPECT_TRUE(enemiesWave->activated);
    EXPECT_EQ(cc->slowDown, 1);
}

}  // namespace
