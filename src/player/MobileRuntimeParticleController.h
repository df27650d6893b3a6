// The particle switch. One instance on the options menu's toggle stores the choice; the
// camera adds one to itself at start, which stops and clears every particle system of the
// scene, every frame, while particles are switched off.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class MobileRuntimeParticleController : public engine::Behaviour {
public:
    bool state = true;  // particles on
    bool menu = false;  // the options menu's instance: stores state

    void Start() override;
    void Update() override;

    void SetState(bool newstate);

    static void Describe(engine::Schema<MobileRuntimeParticleController>& s);
};

}  // namespace game
