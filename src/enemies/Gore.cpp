/*
 * Takes pooled blood bursts and sets them into the room where an enemy was hit. Place chains the
 * other helpers: it takes a burst, moves it, hangs it under the gore zone and arms it if asked.
 */
#include "enemies/Gore.h"
#include "combat/Bloodsplatter.h"
#include "combat/BloodsplatterManager.h"
#include "combat/GoreZone.h"
#include "engine/scene/World.h"
#include "engine/scene/GameObject.h"

namespace game::gore {

engine::GameObject* Take(Kind kind) {
    auto* manager = BloodsplatterManager::Find();
    // The number is cast straight across, so Kind and GoreType must keep matching values.
    return manager ? manager->GetGore(static_cast<GoreType>(kind)) : nullptr;
}

engine::Transform* Container(const engine::GameObject* from, bool gibs) {
    GoreZone* zone = from ? from->GetComponentInParent<GoreZone>(true) : nullptr;
    if (!zone) return nullptr;
    return gibs ? zone->gibZone.get() : zone->goreZone.get();
}

void SetHealing(engine::GameObject* burst, int hpAmount) {
    if (auto* splatter = burst ? burst->GetComponent<Bloodsplatter>() : nullptr) splatter->hpAmount = hpAmount;
}

void Ready(engine::GameObject* burst) {
    if (auto* splatter = burst ? burst->GetComponent<Bloodsplatter>() : nullptr) splatter->GetReady();
}

engine::GameObject* Place(Kind kind, engine::Vector3 point, const engine::GameObject* from, bool heal) {
    engine::GameObject* burst = Take(kind);
    if (!burst) return nullptr;
    burst->transform()->SetPosition(point);
    // With no zone above from, the burst stays under the parent it already had.
    if (engine::Transform* zone = Container(from, false)) burst->transform()->SetParent(zone, true);
    if (heal) Ready(burst);
    return burst;
}

}  // namespace game::gore
