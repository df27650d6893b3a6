// One pooled blood burst: the body that places it sets how much it heals and readies it.
// The particles and the healing come with the gore's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Bloodsplatter : public engine::Behaviour {
public:
    int hpAmount = 0;
    bool ready = false;

    void GetReady();

    static void Describe(engine::Schema<Bloodsplatter>& s);
};

}  // namespace game
