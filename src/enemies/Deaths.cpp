/*
 * Adds a death to the level's counters, finding the gore zone and the wave among the body's
 * parents; no record is kept of counted bodies, so calling twice counts twice.
 */
#include "enemies/Deaths.h"
#include "combat/GoreZone.h"
#include "engine/scene/GameObject.h"
#include "progress/StatsManager.h"
#include "world/ActivateNextWave.h"
#include "world/CheckPoint.h"
#include "world/Names.h"

namespace game::deaths {

void CountKill(const engine::GameObject* body) {
    GoreZone* gz = body ? body->GetComponentInParent<GoreZone>(true) : nullptr;
    CheckPoint* checkpoint = gz ? gz->checkpoint.get() : nullptr;
    StatsManager* stats = nullptr;
    // The checkpoint hears of the death even while its statistics are missing; the fallback then
    // supplies just the kill count.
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

void CountForWave(const engine::GameObject* body) {
    if (auto* wave = body ? body->GetComponentInParent<ActivateNextWave>(true) : nullptr) ++wave->deadEnemies;
}

}  // namespace game::deaths
