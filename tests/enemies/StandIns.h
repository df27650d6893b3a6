// Stand-ins for parts of the game that husks call by name (statistics, waves, gore zones,
// music, nails, the arm). Each registers under the real name only while the real class is
// not in the build; tests read their fields by name so they work with either.
#pragma once
#include <string>
#include <vector>
#include "world/Peers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"

namespace standins {

template <class T>
engine::Component* Add(engine::GameObject* go, const char* name) {
    if (!engine::Registry::Find(name)) engine::Registry::Add(engine::detail::MakeTypeInfo<T>(name));
    return go->AddComponent(name);
}

template <class V>
V Read(const engine::GameObject* go, const char* type, const char* field) {
    V* v = game::peers::Field<V>(game::peers::On(go, type), field);
    return v ? *v : V{};
}

struct StatsManager : engine::Behaviour {
    int kills = 0;
    static void Describe(engine::Schema<StatsManager>& s) { s.field("kills", &StatsManager::kills); }
};

struct ActivateNextWave : engine::Behaviour {
    int deadEnemies = 0;
    static void Describe(engine::Schema<ActivateNextWave>& s) { s.field("deadEnemies", &ActivateNextWave::deadEnemies); }
};

struct GoreZone : engine::Behaviour {
    engine::Ref<engine::Transform> goreZone, gibZone;
    static void Describe(engine::Schema<GoreZone>& s) {
        s.field("goreZone", &GoreZone::goreZone).field("gibZone", &GoreZone::gibZone);
    }
};

struct MusicManager : engine::Behaviour {
    int requests = 0;
    void PlayBattleMusic() { ++requests; }
    void PlayCleanMusic() { --requests; }
    static void Describe(engine::Schema<MusicManager>& s) {
        s.field("requests", &MusicManager::requests)
            .op("PlayBattleMusic", &MusicManager::PlayBattleMusic)
            .op("PlayCleanMusic", &MusicManager::PlayCleanMusic);
    }
};

// Only the zap is called on a nail; a test name keeps it clear of the real one.
struct TestNail : engine::Behaviour {
    int zaps = 0;
    void Zap() { ++zaps; }
    static void Describe(engine::Schema<TestNail>& s) { s.op("Zap", &TestNail::Zap); }
};

struct Punch : engine::Behaviour {
    int parries = 0;
    void Parry() { ++parries; }
    static void Describe(engine::Schema<Punch>& s) { s.field("parries", &Punch::parries).op("Parry", &Punch::Parry); }
};

// A level's manager object with its statistics and a music manager below it.
inline engine::GameObject* MakeRoomManager() {
    engine::GameObject* rm = engine::GameObject::Create("RoomManager");
    rm->SetTag("RoomManager");
    Add<StatsManager>(rm, "StatsManager");
    engine::GameObject* music = engine::GameObject::Create("Music");
    music->transform()->SetParent(rm->transform(), false);
    Add<MusicManager>(music, "MusicManager");
    return rm;
}

// A room with a gore zone (blood and gib containers) and a wave on the same object.
inline engine::GameObject* MakeRoom() {
    engine::GameObject* room = engine::GameObject::Create("Room");
    engine::Component* c = Add<GoreZone>(room, "GoreZone");
    engine::GameObject* gore = engine::GameObject::Create("Gore");
    engine::GameObject* gibs = engine::GameObject::Create("Gibs");
    gore->transform()->SetParent(room->transform(), false);
    gibs->transform()->SetParent(room->transform(), false);
    if (auto* t = game::peers::Field<engine::Ref<engine::Transform>>(c, "goreZone")) *t = gore->transform();
    if (auto* t = game::peers::Field<engine::Ref<engine::Transform>>(c, "gibZone")) *t = gibs->transform();
    Add<ActivateNextWave>(room, "ActivateNextWave");
    return room;
}

}  // namespace standins
