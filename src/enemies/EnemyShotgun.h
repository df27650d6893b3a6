// The shotgun an enemy holds (the sword machine's): the brain asks whether it is ready and
// fires it. Only what its callers use exists so far; the gun's pellets and grenade come with
// the enemy guns.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class EnemyShotgun : public engine::Behaviour {
public:
    bool gunReady = true;

    void Fire();

    static void Describe(engine::Schema<EnemyShotgun>& s);
};

}  // namespace game
