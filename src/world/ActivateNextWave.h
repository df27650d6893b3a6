// An arena wave: every enemy that dies below it (and every DeathMarker switched on below
// it) adds one to deadEnemies; at the wave's count it releases the next wave, or, for the
// last wave, ends the arena: slow motion, doors unlocked one by one, music back to calm.
// NextRoomInfo on an ancestor names the room switched on at the arena's end.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioMixer;
}

namespace game {

class Door;

// Handles one release step of an arena or a wave: switches on list[current] when it is set
// (an unset entry still takes its step) and advances; true while entries remain.
bool ReleaseNextEnemy(const std::vector<engine::Ref<engine::GameObject>>& list, int& current);

class ActivateNextWave : public engine::Behaviour {
public:
    // Level data.
    bool lastWave = false;
    int enemyCount = 0;
    std::vector<engine::Ref<engine::GameObject>> nextEnemies;
    std::vector<engine::Ref<Door>> doors;  // unlocked at the last wave's end
    std::vector<engine::Ref<engine::GameObject>> toActivate;
    bool needNextRoomInfo = false;
    engine::Ref<Door> doorForward;  // the one of doors that is also opened
    std::shared_ptr<engine::AudioMixer> allSounds;
    bool forEnemies = false;  // no slow motion, music or pitch change at the end

    // Running state.
    bool activated = false;
    int deadEnemies = 0;
    int currentEnemy = 0;
    int currentDoor = 0;
    bool objectsActivated = false;

    void FixedUpdate() override;
    void SpawnEnemy();
    void EndWaves();

    static void Describe(engine::Schema<ActivateNextWave>& s);
};

class NextRoomInfo : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> nextRoom;
    static void Describe(engine::Schema<NextRoomInfo>& s);
};

// A scripted death with no enemy body: counts once for its wave when first switched on.
class DeathMarker : public engine::Behaviour {
public:
    bool activated = false;
    void OnEnable() override;
    static void Describe(engine::Schema<DeathMarker>& s);
};

}  // namespace game
