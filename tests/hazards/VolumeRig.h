// The combat arena with what the level volumes need around it: the manager tagged
// "RoomManager" with the statistics (the spawn point), the style meter the player carries,
// and trigger boxes to put the volumes on.
#pragma once
#include "combat/CombatRig.h"
#include "engine/physics/Collider.h"
#include "hazards/StyleSeen.h"
#include "enemies/Zombie.h"
#include "player/GroundCheck.h"
#include "progress/StatsManager.h"
#include "progress/hud/StyleHUD.h"
#include "world/Names.h"

namespace hazards_test {

struct VolumeRig : CombatRig {
    game::StatsManager* sm = nullptr;

    explicit VolumeRig(bool withPlayer = true) : CombatRig(withPlayer) {
        engine::GameObject* manager = w.Make("Level Manager");
        manager->SetTag(game::tag::RoomManager);
        sm = manager->AddComponent<game::StatsManager>();
        w.Step();
        sm->spawnPos = engine::Vector3(0, 1.75f, 0);
    }

    // A trigger box of the given size carrying component T.
    template <class T>
    T* Volume(engine::Vector3 at, engine::Vector3 size) {
        engine::GameObject* go = w.Make("Volume", at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(true);
        return go->AddComponent<T>();
    }

    game::StyleHUD* Style() { return engine::FindObjectOfType<game::StyleHUD>(); }
    bool Scored(const std::string& name) { return StyleSeen(Style(), name); }
    static float Health(engine::GameObject* husk) { return husk->GetComponent<game::Zombie>()->health; }
};

}  // namespace hazards_test
