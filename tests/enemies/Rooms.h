// The level objects husks report to when they die: the manager object with the statistics
// and the music below it, and a room with its gore containers and its wave. The damage and
// zone tests build them to read what a death charged where.
#pragma once
#include "combat/GoreZone.h"
#include "engine/scene/GameObject.h"
#include "progress/StatsManager.h"
#include "world/ActivateNextWave.h"
#include "world/MusicManager.h"

namespace rooms {

// A level's manager object with its statistics and a music manager below it.
inline engine::GameObject* MakeRoomManager() {
    engine::GameObject* rm = engine::GameObject::Create("RoomManager");
    rm->SetTag("RoomManager");
    rm->AddComponent<game::StatsManager>();
    engine::GameObject* music = engine::GameObject::Create("Music");
    music->transform()->SetParent(rm->transform(), false);
    music->AddComponent<game::MusicManager>();
    return rm;
}

// A room with a gore zone (blood and gib containers) and a wave on the same object.
inline engine::GameObject* MakeRoom() {
    engine::GameObject* room = engine::GameObject::Create("Room");
    auto* zone = room->AddComponent<game::GoreZone>();
    engine::GameObject* gore = engine::GameObject::Create("Gore");
    engine::GameObject* gibs = engine::GameObject::Create("Gibs");
    gore->transform()->SetParent(room->transform(), false);
    gibs->transform()->SetParent(room->transform(), false);
    zone->goreZone = gore->transform();
    zone->gibZone = gibs->transform();
    // More deaths than any test makes: the wave keeps counting instead of completing.
    room->AddComponent<game::ActivateNextWave>()->enemyCount = 1000;
    return room;
}

inline int Kills(const engine::GameObject* rm) { return rm->GetComponent<game::StatsManager>()->kills; }
inline int DeadEnemies(const engine::GameObject* room) {
    return room->GetComponent<game::ActivateNextWave>()->deadEnemies;
}

}  // namespace rooms
