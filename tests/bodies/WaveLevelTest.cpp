// "Level 0-3" as a level: its arena locks, every machine, statue and drone of a wave counts
// once when it dies, the second wave follows the first, and the doors open at the end.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "progress/StatsManager.h"
#include "support/TestWorld.h"
#include "world/ActivateNextWave.h"
#include "world/Door.h"
#include "world/Names.h"

using namespace engine;
using namespace game;

namespace {
// Kills every live enemy of the wave through its identity: a head shot where the body has a
// head, a plain hit for a drone.
void KillWave(GameObject* wave) {
    for (EnemyIdentifier* eid : wave->GetComponentsInChildren<EnemyIdentifier>()) {
        if (eid->dead) continue;
        GameObject* target = nullptr;
        for (auto* link : eid->GetComponentsInChildren<EnemyIdentifierIdentifier>(true))
            if (!target || link->gameObject()->CompareTag(tag::Head)) target = link->gameObject();
        eid->hitter = "revolver";
        eid->DeliverDamage(target, Vector3::zero(), eid->transform()->position(), 1000, false, 1);
    }
}
}  // namespace

TEST(WaveLevel, MachinesStatuesAndDronesEachCountOnceAndTheArenaEnds) {
    testing_support::TestWorld world(1);
    ASSERT_NE(SceneManager::Get().LoadSceneNow("Level 0-3"), nullptr);
    world.Step(30);
    auto* body = FindObjectOfType<NewMovement>(true);
    ASSERT_NE(body, nullptr);
    std::vector<ActivateNextWave*> waves;
    for (ActivateNextWave* w : FindObjectsOfType<ActivateNextWave>(true)) waves.push_back(w);
    ASSERT_EQ(waves.size(), 2u);
    if (waves[0]->lastWave) std::swap(waves[0], waves[1]);
    std::vector<Door*> doors;
    for (Door* d : FindObjectsOfType<Door>()) doors.push_back(d);
    ASSERT_EQ(doors.size(), 2u);

    body->transform()->SetPosition(Vector3(0, 1.75f, 52));  // into the arena's entry trigger
    ASSERT_TRUE(world.StepUntil([&] { return waves[0]->gameObject()->activeSelf(); }, 120));
    for (Door* d : doors) EXPECT_TRUE(d->locked);
    world.Step(10);
    Ref<ActivateNextWave> first(waves[0]), last(waves[1]);
    const int total = first->enemyCount + last->enemyCount;
    KillWave(first->gameObject());
    ASSERT_TRUE(world.StepUntil([&] { return last->gameObject()->activeSelf(); }, 300))
        << "the second wave follows at the first's count";
    world.Step(10);
    const int lastCount = last->enemyCount;
    KillWave(last->gameObject());
    int mostDead = 0;
    for (int f = 0; f < 60 * 6; ++f) {  // the drones' dives end in their explosions
        world.Step();
        if (last) mostDead = std::max(mostDead, last->deadEnemies);
    }
    EXPECT_EQ(mostDead, lastCount) << "each body counts exactly once";
    for (Door* d : doors) EXPECT_FALSE(d->locked);
    auto* stats = GameObject::FindWithTag(tag::RoomManager)->GetComponent<StatsManager>();
    EXPECT_EQ(stats->kills, total);
}
