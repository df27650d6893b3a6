#include "enemies/Services.h"
#include "menus/Settings.h"
#include "engine/core/Format.h"
#include "engine/scene/GameObject.h"
#include "combat/GoreZone.h"
#include "progress/StatsManager.h"
#include "world/CheckPoint.h"
#include "world/MusicManager.h"
#include "world/Names.h"

namespace game::services {

int Difficulty() { return settings::Difficulty.Get(); }

bool BloodOn() { return settings::BloodOn.On(); }

void RequestBattleMusic() {
    if (MusicManager* music = MusicManager::Find()) music->PlayBattleMusic();
}

void ReleaseBattleMusic() {
    if (MusicManager* music = MusicManager::Find()) music->PlayCleanMusic();
}

void CountKill(const engine::GameObject* body) {
    GoreZone* gz = body ? body->GetComponentInParent<GoreZone>(true) : nullptr;
    CheckPoint* checkpoint = gz ? gz->checkpoint.get() : nullptr;
    StatsManager* stats = nullptr;
    if (checkpoint) {
        gz->AddDeath();
        stats = checkpoint->sm.get();
    }
    // A checkpoint that has not found its statistics yet must not lose the kill.
    if (!stats)
        if (engine::GameObject* rm = engine::GameObject::FindWithTag(tag::RoomManager))
            stats = rm->GetComponent<StatsManager>();
    if (stats) ++stats->kills;
}

std::string VectorText(engine::Vector3 v) {
    return "(" + engine::Format::Fixed(v.x, 1) + ", " + engine::Format::Fixed(v.y, 1) + ", " +
           engine::Format::Fixed(v.z, 1) + ")";
}

}  // namespace game::services
