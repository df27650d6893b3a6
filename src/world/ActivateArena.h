// An arena's entry trigger: the player (or, for an enemies' arena, an enemy) walking in
// locks the arena's doors, holds battle music and releases its enemies one by one.
// ArenaStatus on an ancestor can keep the entry closed until an item socket sets it.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class Door;

class ArenaStatus : public engine::Behaviour {
public:
    bool activated = false;
    static void Describe(engine::Schema<ArenaStatus>& s);
};

class ActivateArena : public engine::Behaviour {
public:
    // Level data.
    bool onlyWave = false;  // leaves the music alone
    std::vector<engine::Ref<Door>> doors;
    std::vector<engine::Ref<engine::GameObject>> enemies;  // switched on one after another
    bool forEnemy = false;
    bool waitForStatus = false;

    // Running state.
    bool activated = false;
    int currentEnemy = 0;
    engine::Ref<ArenaStatus> astat;

    void OnTriggerEnter(engine::Collider& other) override;
    void SpawnEnemy();

    static void Describe(engine::Schema<ActivateArena>& s);

private:
    bool statusLooked_ = false;
};

}  // namespace game
