// Sits on the revolver's animated model and passes the clips' "ReadyGun" event up to the
// revolver, which may fire again from then on.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class Revolver;

class RevolverAnimationReceiver : public engine::Behaviour {
public:
    engine::Ref<Revolver> rev;  // the revolver among the model's parents when unset

    void ReadyGun();

    static void Describe(engine::Schema<RevolverAnimationReceiver>& s);
};

}  // namespace game
