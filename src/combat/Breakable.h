// Level geometry that breaks once: slams, enemy swings and beams read its flags and break it.
// The debris and the objects it switches come with the breakables' own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Breakable : public engine::Behaviour {
public:
    bool weak = false;           // breaks under any hit, not only strong ones
    bool precisionOnly = false;  // a slam does not break it
    bool playerOnly = false;     // enemy swings do not break it
    bool interrupt = false;      // breaking it interrupts an attack
    bool broken = false;

    void Break();

    static void Describe(engine::Schema<Breakable>& s);
};

}  // namespace game
