// A room's gore containers and checkpoint: bodies put blood, stains and debris under
// goreZone and gibs under gibZone, and charge kills to its checkpoint. Once a second it trims
// both containers, and the stains it keeps on moving objects elsewhere, to the gore limit,
// oldest first.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/CheckPoint.h"

namespace game {

class GoreZone : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> goreZone, gibZone;
    engine::Ref<CheckPoint> checkpoint;
    float maxGore = 0;  // from the stored gore limit at start
    int goreAmount = 0;
    std::vector<engine::Ref<engine::GameObject>> outsideGore;

    void Start() override;

    // One more restart death on the zone's checkpoint; nothing without one.
    void AddDeath();
    void SlowUpdate();

    static void Describe(engine::Schema<GoreZone>& s);
};

// How many of count entries, oldest first, must go to bring them down to limit (the excess
// rounded, never more than there are).
int GoreExcess(int count, float limit);

}  // namespace game
