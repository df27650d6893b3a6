// Returning the player, clearing debris and killing enemies that leave the level.
#include "world/OutOfBounds.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "world/CheckPoint.h"
#include "world/DeathZone.h"
#include "world/Door.h"
#include "world/Names.h"
#include "world/PlayerReturn.h"

namespace game {

void OutOfBounds::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    // The player test comes first and returns, so the player's object never reaches the clearing
    // and killing below.
    if (go->CompareTag(tag::Player)) {
        ReturnPlayer(other);
        return;
    }
    if (go->layer() == layer::Gib) {
        engine::Destroy(go);
    } else if (go->layer() == layer::Limb) {
        // A live enemy brushing the volume keeps its limbs: only loose limbs and corpses'
        // parts are cleared; the enemy itself dies through its main collider below.
        EnemyIdentifier* owner = EnemyIdentifierIdentifier::EnemyOf(go);
        if (!owner || owner->dead) engine::Destroy(go);
    }
    // Tested apart from the layer branches, because tag and layer are separate: one object can
    // pass through both in a single contact. The dead check keeps a corpse that drops in from
    // being killed again.
    if (go->CompareTag(tag::Enemy))
        if (auto* eid = go->GetComponent<EnemyIdentifier>(); eid && !eid->dead) {
            engine::Log::Info("Instakill Phase 1");
            eid->InstaKill();
        }
}

void OutOfBounds::ReturnPlayer(engine::Collider& other) {
    NewMovement* nm = other.gameObject()->GetComponentInParent<NewMovement>();
    // A player already at zero hp stays where they are: no move, no switching, no unlocking.
    if (!nm || nm->hp <= 0) return;
    CheckPoint* cp = nullptr;
    const engine::Vector3 to = CheckpointOrSpawn(&cp);
    PlacePlayerAt(*nm, to);
    // The two outcomes are exclusive. With a checkpoint, its own object and doors are used and
    // this volume's three lists are left alone; they apply only when cp stayed null.
    if (cp) {
        if (cp->toActivate) cp->toActivate->SetActive(true);
        for (auto& door : cp->doorsToUnlock)
            if (door) door->Unlock();
        return;
    }
    for (auto& go : toActivate)
        if (go) go->SetActive(true);
    for (auto& go : toDisactivate)
        if (go) go->SetActive(false);
    for (auto& door : toUnlock)
        if (door) door->Unlock();
}

void OutOfBounds::Describe(engine::Schema<OutOfBounds>& s) {
    s.field("toActivate", &OutOfBounds::toActivate)
        .field("toDisactivate", &OutOfBounds::toDisactivate)
        .field("toUnlock", &OutOfBounds::toUnlock);
}

ENGINE_REGISTER(OutOfBounds);

void OutOfBoundsTargetSetter::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(tag::Player)) return;
    // The search runs only while the list is empty. A list that already has entries is used as it
    // stands, so only those zones are moved, and a zone created after the search is not picked up.
    if (dzs.empty())
        for (DeathZone* dz : engine::FindObjectsOfType<DeathZone>(true)) dzs.emplace_back(dz);
    for (auto& dz : dzs)
        if (dz) dz->respawnTarget = transform()->position();
}

void OutOfBoundsTargetSetter::Describe(engine::Schema<OutOfBoundsTargetSetter>& s) {
    s.field("dzs", &OutOfBoundsTargetSetter::dzs);
}

ENGINE_REGISTER(OutOfBoundsTargetSetter);

}  // namespace game
