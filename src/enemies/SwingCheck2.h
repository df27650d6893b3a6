// An enemy's melee hit volume: a trigger on the attacking limb that is live only between the
// brain's DamageStart and DamageStop (called from the attack clip's events). It hurts the
// player once per window, every other-type enemy once per window, and breaks breakables.
#pragma once
#include <vector>
#include "enemies/EnemyType.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioSource;
class Collider;
}  // namespace engine

namespace game {

class EnemyIdentifier;

class SwingCheck2 : public engine::Behaviour {
public:
    EnemyType type = EnemyType::Zombie;  // enemies of this type are never hit
    bool playerOnly = false;
    bool playerBeenHit = false;
    int damage = 0;       // to the player
    int enemyDamage = 0;  // to enemies, before the division by 10; 0 takes damage
    float knockBackForce = 0;
    engine::LayerMask lmask;  // what blocks the optional line check
    std::vector<engine::Ref<EnemyIdentifier>> hitEnemies;
    bool strong = false;  // breaks breakables that are not weak
    bool useRaycastCheck = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void DamageStart();
    void DamageStop();
    // The trigger logic for one entering object; OnTriggerEnter forwards here.
    void Touch(engine::GameObject* other);

    static void Describe(engine::Schema<SwingCheck2>& s);

private:
    void HurtPlayer(engine::GameObject* playerObject);
    void HurtEnemy(engine::GameObject* part);
    bool LineBlocked(engine::Vector3 to) const;
    engine::Vector3 OwnerPoint() const;

    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<engine::Component> nmov;
    engine::Ref<engine::Collider> col;
    engine::Ref<engine::AudioSource> aud;
};

}  // namespace game
