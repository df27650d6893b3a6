// The trigger at a walking enemy's feet: onGround drives the bodies' falling, landing,
// knock-back end and pace. Ground is level geometry (layers 8 and 24, and 16 when tags
// count) tagged as a walkable surface; a re-check every 0.1 s drops colliders that went away.
#pragma once
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class GroundCheckEnemy : public engine::Behaviour {
public:
    bool onGround = false;
    std::vector<engine::Ref<engine::Collider>> cols;
    bool dontCheckTags = false;  // any collider on layers 8 and 24 counts, whatever its tag

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The listed ground point nearest to the check, after a re-check; its own position when none.
    engine::Vector3 ClosestPoint();
    void CheckCols();

    bool IsGround(const engine::Collider& c) const;

    static void Describe(engine::Schema<GroundCheckEnemy>& s);
};

}  // namespace game
