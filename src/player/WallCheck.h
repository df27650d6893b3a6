// The trigger around the player's body: which walls and enemies it touches. The player body
// asks it for the closest wall point at a wall jump and for enemies in reach of a jump;
// shattering glass removes its colliders from `cols`.
#pragma once
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {
class Collider;
}

namespace game {

class WallCheck : public engine::Behaviour {
public:
    bool onWall = false;
    engine::Vector3 poc;  // the last closest wall point
    std::vector<engine::Ref<engine::Collider>> cols;
    std::vector<engine::Ref<engine::Collider>> enemyCols;
    std::vector<engine::Ref<engine::Collider>> colsToDelete;
    bool pocFound = false;  // the last GetClosestPoint found a wall to measure

    // Walls count within this many units of the check; enemies within the larger reach.
    static constexpr float kWallReach = 5;
    static constexpr float kEnemyReach = 40;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Vector3 GetClosestPoint();
    bool CheckForEnemyCols();

    static void Describe(engine::Schema<WallCheck>& s);

private:
    void RemoveQueued();
};

}  // namespace game
