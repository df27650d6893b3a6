// Pool refill and hand-out of blood bursts.
#include "combat/BloodsplatterManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

namespace {
constexpr float kRefillEvery = 0.2f;  // seconds between pool visits: each pool every 0.8 s
constexpr size_t kLowMark = 10;       // at or below: ten new copies
constexpr size_t kFull = 20;          // below: topped up to this
constexpr int kPools = 4;
}  // namespace

void BloodsplatterManager::Start() {
    if (!goreStore && transform()->childCount() > 0) goreStore = transform()->GetChild(0);
    if (!goreStore) {
        engine::Log::Error("BloodsplatterManager \"" + gameObject()->name() +
                           "\": no gore store (its first child); blood bursts are not pooled");
        return;
    }
    Invoke("Refresh", kRefillEvery);
}

void BloodsplatterManager::TopUp(std::vector<engine::Ref<engine::GameObject>>& pool,
                                 const engine::Ref<engine::GameObject>& tmpl) {
    std::erase_if(pool, [](const engine::Ref<engine::GameObject>& g) { return !g; });
    if (!tmpl || !goreStore || pool.size() >= kFull) return;
    const size_t target = pool.size() <= kLowMark ? pool.size() + kLowMark : kFull;
    while (pool.size() < target)
        if (engine::GameObject* copy = engine::Instantiate(tmpl.get(), goreStore.get())) pool.emplace_back(copy);
        else break;
}

void BloodsplatterManager::Refresh() {
    switch (order) {
        case 0: TopUp(heads, head); break;
        case 1: TopUp(limbs, limb); break;
        case 2: TopUp(bodies, body); break;
        default: TopUp(smalls, small); break;
    }
    order = (order + 1) % kPools;
    Invoke("Refresh", kRefillEvery);
}

engine::GameObject* BloodsplatterManager::GetGore(GoreType type) {
    std::vector<engine::Ref<engine::GameObject>>* pool = nullptr;
    switch (type) {
        case GoreType::Head: pool = &heads; break;
        case GoreType::Limb: pool = &limbs; break;
        case GoreType::Body: pool = &bodies; break;
        case GoreType::Small: pool = &smalls; break;
        default: return nullptr;
    }
    while (!pool->empty()) {
        engine::Ref<engine::GameObject> first = pool->front();
        pool->erase(pool->begin());
        if (!first) continue;
        // Out of the inactive store at once: a room without a gore zone still shows and heals.
        first->transform()->SetParent(nullptr, true);
        return first.get();
    }
    return nullptr;
}

BloodsplatterManager* BloodsplatterManager::Find() {
    // Every hit of a crowd asks; while one manager exists at all, the one found last stands
    // for the search as long as it is active. With none there is nothing to search for, and
    // with several (a template, a second scene) the search decides which comes first.
    static engine::Ref<BloodsplatterManager> found;
    if (liveCount_ == 0) return nullptr;
    if (liveCount_ == 1 && found && !found->gameObject()->dormant() && found->gameObject()->activeInHierarchy())
        return found.get();
    found = engine::FindObjectOfType<BloodsplatterManager>();
    return found.get();
}

void BloodsplatterManager::Describe(engine::Schema<BloodsplatterManager>& s) {
    s.field("head", &BloodsplatterManager::head)
        .field("limb", &BloodsplatterManager::limb)
        .field("body", &BloodsplatterManager::body)
        .field("small", &BloodsplatterManager::small)
        .field("heads", &BloodsplatterManager::heads)
        .field("limbs", &BloodsplatterManager::limbs)
        .field("bodies", &BloodsplatterManager::bodies)
        .field("smalls", &BloodsplatterManager::smalls)
        .field("order", &BloodsplatterManager::order)
        .field("goreStore", &BloodsplatterManager::goreStore)
        .op("Refresh", &BloodsplatterManager::Refresh);
}

ENGINE_REGISTER(BloodsplatterManager);

}  // namespace game
