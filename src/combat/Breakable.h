// A prop or weak point that breaks once into its loose parts. Each hitter reads the flags to
// decide whether it may break it (slams, swings, beams, nails, projectiles, explosions, coins);
// breaking drops the loose bodies below it, switches its lists of objects and removes it.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class Breakable : public engine::Behaviour {
public:
    bool weak = false;           // breaks under any hit, not only strong ones
    bool precisionOnly = false;  // only precise hits (a beam, a coin) break it
    bool playerOnly = false;     // enemy swings do not break it
    bool interrupt = false;      // breaking it interrupts an attack
    engine::Ref<engine::GameObject> breakParticle;
    std::vector<engine::Ref<engine::GameObject>> activateOnBreak, destroyOnBreak;
    bool broken = false;

    void Break();

    static void Describe(engine::Schema<Breakable>& s);
};

}  // namespace game
