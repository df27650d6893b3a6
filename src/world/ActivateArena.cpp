/*
 * Starts an arena fight once, when a collider with the right tag enters the trigger.
 * OnTriggerEnter checks the optional ArenaStatus and the tag, starts the music and locks the
 * doors; SpawnEnemy then calls itself by timer, releasing one enemy per call through
 * ReleaseNextEnemy. The component removes itself after the last enemy, and currentEnemy holds the
 * place between calls.
 */
#include "world/ActivateArena.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/ActivateNextWave.h"
#include "world/Door.h"
#include "world/MusicManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kFirstEnemyDelay = 1;     // s after the doors lock: the player sees the trap close first
constexpr float kBetweenEnemies = 0.1f;   // s between two released enemies
}  // namespace

void ArenaStatus::Describe(Schema<ArenaStatus>& s) { s.field("activated", &ArenaStatus::activated); }

void ActivateArena::OnTriggerEnter(Collider& other) {
    // The ancestor is searched for once, on the first contact, and a missing one keeps the entry
    // closed. Returning here leaves activated false, so a later entry can still start the fight
    // once the status is set.
    if (waitForStatus) {
        if (!statusLooked_) {
            statusLooked_ = true;
            astat = GetComponentInParent<ArenaStatus>(true);
        }
        if (!astat || !astat->activated) return;
    }
    if (activated || !other.gameObject()->CompareTag(forEnemy ? tag::Enemy : tag::Player)) return;
    activated = true;
    if (!onlyWave && !forEnemy)
        if (MusicManager* music = MusicManager::Find()) music->ArenaMusicStart();
    // With no doors to watch closing, the first enemy comes without delay; with no enemies either,
    // the component has nothing left to do and goes.
    if (doors.empty()) {
        if (!enemies.empty()) SpawnEnemy();
        else Destroy(this);
        return;
    }
    for (auto& door : doors)
        if (door) door->Lock();
    // With three enemies they appear 1, 1.1 and 1.2 s after the doors lock.
    if (!enemies.empty()) Invoke("SpawnEnemy", kFirstEnemyDelay);
}

void ActivateArena::SpawnEnemy() {
    // The release happens inside the condition, and its result says whether another enemy is left.
    // Only this component is destroyed, not its object.
    if (ReleaseNextEnemy(enemies, currentEnemy)) Invoke("SpawnEnemy", kBetweenEnemies);
    else Destroy(this);
}

void ActivateArena::Describe(Schema<ActivateArena>& s) {
    s.field("onlyWave", &ActivateArena::onlyWave)
        .field("doors", &ActivateArena::doors)
        .field("enemies", &ActivateArena::enemies)
        .field("forEnemy", &ActivateArena::forEnemy)
        .field("waitForStatus", &ActivateArena::waitForStatus)
        .field("activated", &ActivateArena::activated)
        .field("currentEnemy", &ActivateArena::currentEnemy)
        .op("SpawnEnemy", &ActivateArena::SpawnEnemy);
}

ENGINE_REGISTER(ArenaStatus);
ENGINE_REGISTER(ActivateArena);

}  // namespace game
