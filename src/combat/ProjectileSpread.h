// A ring of copies of one projectile template (its child) that hits each enemy once; a parry
// of any copy marks the whole spread parried. Shotgun-like enemy attacks spawn it; the
// projectiles ask it whether their enemy was already hit.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class EnemyIdentifier;
class Projectile;

class ProjectileSpread : public engine::Behaviour {
public:
    engine::Ref<Projectile> projectile;  // the template among its children, found at start
    float spreadAmount = 0;              // degrees each copy leans out
    int projectileAmount = 0;
    bool parried = false;
    std::vector<engine::Ref<EnemyIdentifier>> hitEnemies;

    void Start() override;

    // True the first time a copy of this spread reaches eid.
    bool FirstHitOn(EnemyIdentifier* eid);
    void Remove();

    static void Describe(engine::Schema<ProjectileSpread>& s);
};

}  // namespace game
