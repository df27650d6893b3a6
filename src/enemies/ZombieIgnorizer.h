// Hides the listed enemies from other enemies' targeting (friendly husks, the sword
// machine), for set pieces where a husk must be left alone. Placed in level data.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class EnemyIdentifier;

class ZombieIgnorizer : public engine::Behaviour {
public:
    std::vector<engine::Ref<EnemyIdentifier>> eids;

    void Start() override;

    static void Describe(engine::Schema<ZombieIgnorizer>& s);
};

}  // namespace game
