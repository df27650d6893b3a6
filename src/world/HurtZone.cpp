// The hurt zone's two timers: the player's one-second cooldown and one per enemy inside.
#include "world/HurtZone.h"
#include <algorithm>
#include "combat/Flammable.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/EnemyType.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Schema.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kHurtInterval = 1;        // s between hurts, for the player and each enemy
constexpr float kEnemyDamageFactor = 0.5f;
constexpr float kBurnHeat = 4;            // an enemy part lit here burns 16 pulses

// A limb, or a solid enemy collider; a husk's "Body" on the limb layer is its ragdoll's
// torso, which the zone leaves to the other limbs.
bool IsEnemyContact(const engine::GameObject* go) {
    return (go->layer() == layer::Limb && !go->CompareTag(tag::Body)) || go->layer() == layer::EnemySolid;
}
}  // namespace

void HurtZone::OnTriggerEnter(engine::Collider& other) {
    if (trigger) Enter(other);
}
void HurtZone::OnTriggerExit(engine::Collider& other) {
    if (trigger) Exit(other);
}
void HurtZone::OnCollisionEnter(const engine::Collision& c) {
    if (!trigger && c.collider) Enter(*c.collider);
}
void HurtZone::OnCollisionExit(const engine::Collision& c) {
    if (!trigger && c.collider) Exit(*c.collider);
}

void HurtZone::Enter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (go->CompareTag(tag::Player)) {
        if (hurtingPlayer) return;
        hurtingPlayer = true;
        if (!nmov) nmov = go->GetComponentInParent<NewMovement>();
        return;
    }
    if (!IsEnemyContact(go)) return;
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(go);
    if (!eid) return;
    if (std::any_of(hurtList.begin(), hurtList.end(), [&](const auto& e) { return e.get() == eid; })) return;
    hurtList.emplace_back(eid);
    hurtTimes.push_back(kHurtInterval);
    hurtParts.emplace_back(go);
    HurtEnemy(eid, go, other.transform()->position(), true);
}

// The first limb to leave ends the enemy's exposure, even with others still inside.
void HurtZone::Exit(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (go->CompareTag(tag::Player)) {
        hurtingPlayer = false;
        return;
    }
    if (go->layer() != layer::Limb && go->layer() != layer::EnemySolid) return;
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(go);
    if (!eid) return;
    for (size_t i = 0; i < hurtList.size(); ++i)
        if (hurtList[i].get() == eid) {
            Forget(i);
            return;
        }
}

void HurtZone::FixedUpdate() {
    const float step = engine::Time::fixedDeltaTime;
    HurtPlayer(step);
    for (size_t i = 0; i < hurtList.size(); ++i) {
        EnemyIdentifier* eid = hurtList[i].get();
        if (!eid) {
            toRemove.push_back(hurtList[i]);
            continue;
        }
        hurtTimes[i] -= step;
        if (hurtTimes[i] > 0) continue;
        engine::GameObject* part = hurtParts[i] ? hurtParts[i].get() : eid->gameObject();
        HurtEnemy(eid, part, eid->transform()->position(), false);
        hurtTimes[i] = kHurtInterval;
    }
    // Entries whose enemy is gone read null; the marks name them by their place.
    if (!toRemove.empty()) {
        for (size_t i = hurtList.size(); i-- > 0;)
            if (!hurtList[i]) {
                Forget(i);
            }
        toRemove.clear();
    }
}

void HurtZone::Forget(size_t i) {
    const auto at = static_cast<std::ptrdiff_t>(i);
    hurtList.erase(hurtList.begin() + at);
    hurtTimes.erase(hurtTimes.begin() + at);
    hurtParts.erase(hurtParts.begin() + at);
}

// The first hurt comes at the first step after entry unless a cooldown still runs.
void HurtZone::HurtPlayer(float step) {
    if (hurtingPlayer && playerHurtCooldown <= 0) {
        if (!nmov || nmov->dead)
            hurtingPlayer = false;
        else
            nmov->GetHurt(static_cast<int>(damage), false, 1, false, false);
        playerHurtCooldown = kHurtInterval;
    } else if (playerHurtCooldown > 0) {
        playerHurtCooldown -= step;
    }
}

void HurtZone::HurtEnemy(EnemyIdentifier* eid, engine::GameObject* target, engine::Vector3 point, bool onEntry) {
    engine::Ref<EnemyIdentifier> alive(eid);
    if (burn) eid->hitter = std::string(hitter::kFire);
    eid->DeliverDamage(target, engine::Vector3::zero(), point, damage * kEnemyDamageFactor, false, 0);
    if (!burn || !alive || (!onEntry && alive->dead)) return;
    if (auto* fire = alive->GetComponentInChildren<Flammable>(true)) fire->Burn(kBurnHeat);
}

void HurtZone::Describe(engine::Schema<HurtZone>& s) {
    s.field("trigger", &HurtZone::trigger)
        .field("burn", &HurtZone::burn)
        .field("damage", &HurtZone::damage)
        .field("hurtingPlayer", &HurtZone::hurtingPlayer)
        .field("playerHurtCooldown", &HurtZone::playerHurtCooldown);
}

ENGINE_REGISTER(HurtZone);

}  // namespace game
