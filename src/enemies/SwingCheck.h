// The older melee volume, still on some husks and bosses: its trigger stays on, it keeps a
// list of what is inside and re-checks it on a pulse, asking the owner's brain (husk bite,
// sword machine, statue boss) whether it is damaging now and how much.
#pragma once
#include <vector>
#include "enemies/EnemyType.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class EnemyIdentifier;
class EnemyIdentifierIdentifier;
class StatueBoss;
class SwordsMachine;
class ZombieMelee;

class SwingCheck : public engine::Behaviour {
public:
    EnemyType type = EnemyType::Zombie;
    bool playerOnly = false;
    int damage = 0;
    float pulseTime = 0.1f;

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Clip events.
    void Pulse();
    void DamageStop();
    void CheckZone();

    static void Describe(engine::Schema<SwingCheck>& s);

private:
    // The owner brain's state, whichever kind it is.
    bool BrainDamaging();
    int BrainDamage();
    void HurtPlayerIfDue();
    void FindBrain();
    void DropStaleParts();
    bool PartsMayBeHit();
    void HitPart(EnemyIdentifierIdentifier* link);

    engine::Ref<EnemyIdentifier> eid;
    engine::Ref<ZombieMelee> zombie;
    engine::Ref<SwordsMachine> swm;
    engine::Ref<StatueBoss> sb;
    bool playerInZone = false;
    bool playerBeenHit = false;
    engine::Ref<engine::GameObject> nmov;
    std::vector<engine::Ref<EnemyIdentifier>> hitEnemies;
    std::vector<engine::Ref<EnemyIdentifierIdentifier>> inZone;
    std::vector<engine::Ref<engine::Collider>> zoneLimb;
};

}  // namespace game
