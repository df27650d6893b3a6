// The small impact effect of a revolver shot: it turns to face the surface it hit and goes
// away after two seconds. Spawned from the beam templates' and the second revolver's data.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class Revolver;
class SecondaryRevolver;

class RevolverBeamParticle : public engine::Behaviour {
public:
    int type = 0;  // 0: the revolver's shot; 1: the twin's second gun
    engine::Ref<Revolver> rev;
    engine::Ref<SecondaryRevolver> secRev;

    void Awake() override;

    static void Describe(engine::Schema<RevolverBeamParticle>& s);
};

}  // namespace game
