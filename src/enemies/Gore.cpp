#include "enemies/Gore.h"
#include <vector>
#include "world/Peers.h"
#include "engine/scene/GameObject.h"

namespace game::gore {

engine::GameObject* Take(Kind kind) {
    static constexpr const char* kPools[] = {"heads", "limbs", "bodies", "smalls"};
    if (kind < Head || kind > Small) return nullptr;
    auto* pool = peers::Field<std::vector<engine::Ref<engine::GameObject>>>(peers::InScene("BloodsplatterManager"),
                                                                            kPools[kind]);
    if (!pool) return nullptr;
    while (!pool->empty()) {
        engine::Ref<engine::GameObject> first = pool->front();
        pool->erase(pool->begin());
        if (first) return first.get();
    }
    return nullptr;
}

engine::Transform* Container(const engine::GameObject* from, bool gibs) {
    return peers::TransformField(peers::InParents(from, "GoreZone"), gibs ? "gibZone" : "goreZone");
}

void SetHealing(engine::GameObject* burst, int hpAmount) {
    if (int* hp = peers::Field<int>(peers::On(burst, "Bloodsplatter"), "hpAmount")) *hp = hpAmount;
}

void Ready(engine::GameObject* burst) { peers::Call(peers::On(burst, "Bloodsplatter"), "GetReady"); }

engine::GameObject* Place(Kind kind, engine::Vector3 point, const engine::GameObject* from, bool heal) {
    engine::GameObject* burst = Take(kind);
    if (!burst) return nullptr;
    burst->transform()->SetPosition(point);
    if (engine::Transform* zone = Container(from, false)) burst->transform()->SetParent(zone, true);
    if (heal) Ready(burst);
    return burst;
}

}  // namespace game::gore
