// A room's gore containers and checkpoint: bodies put blood and gibs under it and charge kills
// to its checkpoint. The rest of the room's gore comes with the gore's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"
#include "world/CheckPoint.h"

namespace game {

class GoreZone : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> goreZone, gibZone;
    engine::Ref<CheckPoint> checkpoint;

    void AddDeath();

    static void Describe(engine::Schema<GoreZone>& s);
};

}  // namespace game
