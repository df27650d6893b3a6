// What the damage hub asks of every enemy body: its health and the hit, death and
// break-up operations. Zombie, Machine, Statue, SpiderBody, Wicked and Drone derive from it
// and answer the calls of their kind; the rest keep the do-nothing defaults.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class GameObject;
}

namespace game {

class EnemyBody : public engine::Behaviour {
public:
    float health = 0;

    // One hit as the identity hands it on; each kind reads the arguments it takes
    // (the floating head and the statue use the hit point, the drone only force and damage).
    virtual void GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier,
                         float critMultiplier, engine::Vector3 hitPoint) = 0;
    // Death into a ragdoll, counting the kill (zombie, machine, statue).
    virtual void GoLimp() {}
    // True while something keeps a killed body from being blown apart: a machine's living
    // symbiote or its dontDie flag.
    virtual bool KeptWhole() const { return false; }
    // True while a killed body waits for its partner to get it back up (a paired machine):
    // it is not dead yet, so the identity runs no death for it.
    virtual bool Downed() const { return false; }
    // The floating head's own death flag and its fall and corpse break.
    virtual bool BodyDead() const { return false; }
    virtual void Die() {}
    virtual void BreakCorpse() {}
    // The drone blows itself up; the stalker only registers that it was hit.
    virtual void Explode() {}
    virtual void GetHit() {}
};

}  // namespace game
