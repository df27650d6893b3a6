// The scene's pools of ready-made blood bursts, one per gore type, which enemy bodies take
// from instead of instantiating blood on a hit (enemies/Gore.h hands them out). The pools
// refill over time, one pool every 0.2 s, so no single frame pays for many copies.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

enum class GoreType : int { Head = 0, Limb = 1, Body = 2, Small = 3 };

class BloodsplatterManager : public engine::Behaviour {
public:
    BloodsplatterManager() { ++liveCount_; }
    ~BloodsplatterManager() override { --liveCount_; }

    engine::Ref<engine::GameObject> head, limb, body, small;  // burst templates by type
    std::vector<engine::Ref<engine::GameObject>> heads, limbs, bodies, smalls;
    int order = 0;  // the pool the next refill visits
    engine::Ref<engine::Transform> goreStore;  // first child, inactive: pooled bursts wait here

    void Start() override;

    // Removes and returns the first pooled burst of the type, taken out of the store so it
    // runs where its caller puts it; null when that pool is empty or the type is unknown.
    engine::GameObject* GetGore(GoreType type);
    void Refresh();

    // The first active manager in the scene, as a scene-wide search finds it.
    static BloodsplatterManager* Find();

    static void Describe(engine::Schema<BloodsplatterManager>& s);

private:
    void TopUp(std::vector<engine::Ref<engine::GameObject>>& pool, const engine::Ref<engine::GameObject>& tmpl);
    static inline int liveCount_ = 0;
};

}  // namespace game
