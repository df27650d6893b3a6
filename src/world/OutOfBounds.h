// Volumes below and around a level: OutOfBounds returns a player who leaves the level to the
// last checkpoint or the start, clears away gibs and loose limbs and kills enemies that fall
// out; OutOfBoundsTargetSetter moves every death zone's return point to itself as the player
// passes. Level data places both; the physics calls them on trigger contact.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class DeathZone;
class Door;
class StatsManager;

class OutOfBounds : public engine::Behaviour {
public:
    // Level data: what a return without a checkpoint switches and unlocks.
    std::vector<engine::Ref<engine::GameObject>> toActivate, toDisactivate;
    std::vector<engine::Ref<Door>> toUnlock;

    engine::Ref<StatsManager> sman;  // found on first use

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<OutOfBounds>& s);

private:
    void ReturnPlayer(engine::Collider& other);
};

class OutOfBoundsTargetSetter : public engine::Behaviour {
public:
    std::vector<engine::Ref<DeathZone>> dzs;  // every death zone of the scene, found on first use

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<OutOfBoundsTargetSetter>& s);
};

}  // namespace game
