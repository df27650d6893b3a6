// The enemy shotgun's grenade: bounces off armour and live spider bodies, explodes on any
// other contact. Its spawner sets whether an enemy threw it.
#pragma once
#include <string>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Rigidbody;
}

namespace game {

class Grenade : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> explosion;
    std::string hitterWeapon;
    bool enemy = false;
    bool exploded = false;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::GameObject> ineffectiveSound;

    void Start() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    static void Describe(engine::Schema<Grenade>& s);
};

}  // namespace game
