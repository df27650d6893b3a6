// A glass pane, floor or wall: explosions, piercing beams, coin ricochets and GlassBreaker
// shatter it. A shattered floor drops whoever stands on it and counts the enemies that fall
// through in its first half second for the level's glass-kill statistic.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class Glass : public engine::Behaviour {
public:
    // Level data.
    bool wall = false;  // a wall pane, else a floor
    engine::Ref<engine::GameObject> shatterParticle;

    // Running state.
    bool broken = false;
    bool playerOn = false;  // the player stands on or touches it
    int kills = 0;          // enemies that fell through
    std::vector<engine::Ref<engine::GameObject>> droppedEnemies;
    std::vector<engine::Ref<engine::Collider>> cols;

    void OnTriggerStay(engine::Collider& other) override;
    void OnCollisionStay(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;

    // Breaks the pane, once: a second call finds it broken and does nothing, so no second
    // burst of shards and no second count of the fallen.
    void Shatter();
    void BecomeObstacle();

    static void Describe(engine::Schema<Glass>& s);

private:
    void DropPlayer();
    void SolidCollidersOff();
};

// Shatters the glass among its parents when it starts, then goes.
class GlassBreaker : public engine::Behaviour {
public:
    void Start() override;

    static void Describe(engine::Schema<GlassBreaker>& s);
};

}  // namespace game
