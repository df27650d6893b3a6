// The particle switch: the camera adds one to itself on touch play, which will stop the
// scene's particles while they are switched off. The switching comes with its own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class MobileRuntimeParticleController : public engine::Behaviour {
public:
    bool state = true;  // particles on

    void SetState(bool newstate);

    static void Describe(engine::Schema<MobileRuntimeParticleController>& s);
};

}  // namespace game
