/*
 * Counts a wave's deaths and, when enough have died, releases the next wave or ends the fight.
 * Each DeathMarker adds one to deadEnemies on the ActivateNextWave above it, and FixedUpdate
 * compares that with enemyCount. A middle wave then runs SpawnEnemy, the last wave EndWaves; both
 * repeat by timer, one enemy or door per call, and finally destroy the component. ReleaseNextEnemy
 * is shared with the arena's entry trigger.
 */
#include "world/ActivateNextWave.h"

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "world/Door.h"
#include "world/MusicManager.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
constexpr float kNextWaveDelay = 1;     // s from the wave's last death to the next wave or the end
constexpr float kBetweenSteps = 0.1f;   // s between two released enemies or two unlocked doors
constexpr float kEndSlowDown = 0.15f;   // time scale the camera eases back from after the last kill
}  // namespace

void ActivateNextWave::FixedUpdate() {
    // At or above the count: a kill counted twice, or one more death than the level data
    // planned for, must not leave the arena locked for ever.
    if (activated || deadEnemies < enemyCount) return;
    // Set before anything else so the following physics steps don't start the same wave again.
    activated = true;
    // A middle wave switches its objects on at once, ahead of the enemies; the last wave leaves
    // them to EndWaves, after the delay.
    if (!lastWave) {
        for (auto& object : toActivate)
            if (object) object->SetActive(true);
        Invoke("SpawnEnemy", kNextWaveDelay);
        return;
    }
    Invoke("EndWaves", kNextWaveDelay);
    // The slow-down begins with the kill itself, not after the delay.
    if (!forEnemies)
        if (GameObject* cam = GameObject::FindWithTag(tag::MainCamera))
            if (auto* cc = cam->GetComponent<CameraController>()) cc->slowDown = kEndSlowDown;
}

// Switches on the entry at current, moves current on and returns whether more remain. For a list
// of two, the first call returns true and the second false; an empty list returns false at once.
// An empty reference still uses up its turn, so it can't stall the sequence.
bool ReleaseNextEnemy(const std::vector<Ref<GameObject>>& list, int& current) {
    if (current < static_cast<int>(list.size())) {
        if (GameObject* enemy = list[static_cast<size_t>(current)].get()) enemy->SetActive(true);
        ++current;
    }
    return current < static_cast<int>(list.size());
}

void ActivateNextWave::SpawnEnemy() {
    if (ReleaseNextEnemy(nextEnemies, currentEnemy)) Invoke("SpawnEnemy", kBetweenSteps);
    else Destroy(this);
}

void ActivateNextWave::EndWaves() {
    // The flag limits this to the first call, as the method runs again for each door.
    if (!toActivate.empty() && !objectsActivated) {
        for (auto& object : toActivate)
            if (object) object->SetActive(true);
        objectsActivated = true;
    }
    if (currentDoor < static_cast<int>(doors.size())) {
        if (Door* door = doors[static_cast<size_t>(currentDoor)].get()) {
            door->Unlock();
            // The forward door is opened as well as unlocked, but only if it is also listed in
            // doors.
            if (door == doorForward.get()) door->Open(false, true);
        }
        ++currentDoor;
        Invoke("EndWaves", kBetweenSteps);
        return;
    }
    if (needNextRoomInfo)
        if (auto* info = GetComponentInParent<NextRoomInfo>(true); info && info->nextRoom) info->nextRoom->SetActive(true);
    // The music and the pitch are put back only for the player's arenas.
    if (!forEnemies) {
        if (MusicManager* music = MusicManager::Find()) music->ArenaMusicEnd();
        if (allSounds) allSounds->SetFloat("allPitch", 1);
    }
    Destroy(this);
}

void ActivateNextWave::Describe(Schema<ActivateNextWave>& s) {
    s.field("lastWave", &ActivateNextWave::lastWave)
        .field("enemyCount", &ActivateNextWave::enemyCount)
        .field("nextEnemies", &ActivateNextWave::nextEnemies)
        .field("doors", &ActivateNextWave::doors)
        .field("toActivate", &ActivateNextWave::toActivate)
        .field("needNextRoomInfo", &ActivateNextWave::needNextRoomInfo)
        .field("doorForward", &ActivateNextWave::doorForward)
        .field("allSounds", &ActivateNextWave::allSounds)
        .field("forEnemies", &ActivateNextWave::forEnemies)
        .field("activated", &ActivateNextWave::activated)
        .field("deadEnemies", &ActivateNextWave::deadEnemies)
        .op("SpawnEnemy", &ActivateNextWave::SpawnEnemy)
        .op("EndWaves", &ActivateNextWave::EndWaves);
}

void NextRoomInfo::Describe(Schema<NextRoomInfo>& s) { s.field("nextRoom", &NextRoomInfo::nextRoom); }

// The count goes up the first time the marker is enabled; the flag keeps switching it off and on
// from counting one death twice. A marker with no wave above it counts nowhere.
void DeathMarker::OnEnable() {
    if (activated) return;
    activated = true;
    if (auto* wave = GetComponentInParent<ActivateNextWave>(true)) ++wave->deadEnemies;
}

void DeathMarker::Describe(Schema<DeathMarker>& s) { s.field("activated", &DeathMarker::activated); }

ENGINE_REGISTER(ActivateNextWave);
ENGINE_REGISTER(NextRoomInfo);
ENGINE_REGISTER(DeathMarker);

}  // namespace game
