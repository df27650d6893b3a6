// The identity on every enemy's root object and the one way damage enters an enemy:
// every weapon, explosion, volume and boss writes `hitter` and calls DeliverDamage (or
// Explode, InstaKill, Splatter); the identity applies weaknesses and the nail rules, hands
// the hit to the body of its type and runs the shared death bookkeeping.
#pragma once
#include <string>
#include <vector>
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "enemies/EnemyType.h"
#include "weapons/Nail.h"
#include "world/DoorController.h"

namespace game {

class EnemyBody;
class EnemyIdentifierIdentifier;
class Zombie;

class EnemyIdentifier : public engine::Behaviour {
public:
    EnemyType type = EnemyType::Zombie;

    // The body of the matching type on this object; found at start and again whenever missing.
    engine::Ref<Zombie> zombie;
    engine::Ref<EnemyBody> spider, machine, statue, wicked, drone;

    engine::RaycastHit rhit;  // the last punch or beam hit on this enemy; written by them only
    std::string hitter;
    std::vector<std::string> hitterWeapons;  // distinct weapon ids that have hit this enemy
    std::vector<std::string> weaknesses;
    float weaknessMultiplier = 1;
    engine::Ref<engine::GameObject> weakPoint;  // where coin ricochets aim
    bool exploded = false;
    bool dead = false;
    engine::Ref<DoorController> usingDoor;  // a door trigger this enemy holds open
    bool ignoredByEnemies = false;
    engine::Ref<engine::GameObject> ineffectiveSound;
    engine::Ref<engine::GameObject> splatterBlood;
    int nailsAmount = 0;
    std::vector<engine::Ref<Nail>> nails;  // oldest first; nails append themselves
    bool useBrakes = false;
    bool bigEnemy = false;
    bool magneted = false;
    std::vector<engine::Ref<engine::GameObject>> activateOnDeath, deactivateOnDeath;
    float maxHealth = 0;
    float health = 0;  // mirror of the body's health, copied every physics step

    void Start() override;
    void FixedUpdate() override;

    // target: the object of the collider that was hit (its tag picks the zone); force: knock-back
    // (zero for none); multiplier: the damage; tryForExplode: blow apart if this hit kills.
    void DeliverDamage(engine::GameObject* target, engine::Vector3 force, engine::Vector3 hitPoint,
                       float multiplier, bool tryForExplode, float critMultiplier = 0);
    void Explode();
    void InstaKill();
    void Splatter();
    void StopSplatter();

    // The body of this enemy's type, looked up again when missing; null for Wicked before
    // first use only if the object carries none.
    EnemyBody* Body();

    static void Describe(engine::Schema<EnemyIdentifier>& s);

private:
    // The body of kind Kind on this object, kept in slot once found.
    template <class Kind>
    EnemyBody* Found(engine::Ref<EnemyBody>& slot) {
        if (!slot) slot = GetComponent<Kind>();
        return slot.get();
    }
    void Death(bool deadBefore);
    void AfterShock();
    void CloseDoor();
    float BodyHealth();

    std::vector<engine::Ref<EnemyIdentifierIdentifier>> limbs;
    bool beingZapped = false;
};

}  // namespace game
