// The sword machine's brain on a Machine: its swing state and damage and the enemies it targets.
// The fight itself comes with the sword machine's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"
#include <vector>
#include "enemies/EnemyIdentifier.h"

namespace game {

class SwordsMachine : public engine::Behaviour {
public:
    bool damaging = false;
    int damage = 0;
    std::vector<engine::Ref<EnemyIdentifier>> enemyTargets;

    static void Describe(engine::Schema<SwordsMachine>& s);
};

}  // namespace game
