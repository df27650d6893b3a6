// The link on every hittable collider of an enemy (limbs on layers 10 and 11) back to its
// identity; damage sources find the enemy through it. A link that has fallen out of the
// world removes itself and its object.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class EnemyIdentifier;

class EnemyIdentifierIdentifier : public engine::Behaviour {
public:
    engine::Ref<EnemyIdentifier> eid;

    void Start() override;

    // The identity of the link on obj or among its parents; null when there is none.
    static EnemyIdentifier* EnemyOf(const engine::GameObject* obj);

    static void Describe(engine::Schema<EnemyIdentifierIdentifier>& s);

private:
    void SlowCheck();
    bool deactivated = false;
};

}  // namespace game
