// The ring a ground slam sends outward; the slam scales its force by how long it fell.
// The ring's growth and push come with the shockwaves' own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class PhysicalShockwave : public engine::Behaviour {
public:
    float force = 0;

    static void Describe(engine::Schema<PhysicalShockwave>& s);
};

}  // namespace game
