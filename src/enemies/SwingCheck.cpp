/*
 * Keeps a list of the enemy parts inside a trigger and a flag for the player, and turns them into
 * hits while the owner's brain says its strike is live. Entry tests the newcomer at once;
 * FixedUpdate repeats the test for everything inside, through CheckZone, each time the pulse runs
 * out. Both paths share playerBeenHit and hitEnemies, which keep a strike from hitting the same
 * victim twice, a corpse's head aside. A husk's brain is also told to swing when something is in
 * reach and its cooldown is zero.
 */
#include "enemies/SwingCheck.h"
#include <algorithm>
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "bosses/StatueBoss.h"
#include "bosses/SwordsMachine.h"
#include "enemies/PlayerHits.h"
#include "enemies/ZombieMelee.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kPulse = 0.1f;
// Draining 0.1 by 0.001 a step takes about 100 physics steps, so the real time between re-checks
// depends on the physics rate.
constexpr float kPulseDrainPerStep = 0.001f;  // per physics step, not per second
constexpr int kZombieBite = 30;
constexpr float kPushForce = 10000;
constexpr float kStatueLaunch = 100;
// Used in an integer division: a brain damage of 35 reaches an enemy as 3, and one of 9 as 0.
constexpr int kEnemyDamageDivisor = 10;
}  // namespace

// The parent's identity overrides the type set in the data. Of the three brains only the sword
// machine's is looked up here; the others wait for FindBrain.
void SwingCheck::Start() {
    eid = GetComponentInParent<EnemyIdentifier>(true);
    if (eid) type = eid->type;
    swm = GetComponentInParent<SwordsMachine>(true);
}

// Looks up only the brain that matches type, and only while it is unset, so callers can run it
// before each use at little cost.
void SwingCheck::FindBrain() {
    if (type == EnemyType::Zombie && !zombie) zombie = GetComponentInParent<ZombieMelee>(true);
    if (type == EnemyType::Machine && !swm) swm = GetComponentInParent<SwordsMachine>(true);
    if (type == EnemyType::Statue && !sb) sb = GetComponentInParent<StatueBoss>(true);
}

// A brain that has not been found reads as not damaging, which makes every caller hold its hit.
bool SwingCheck::BrainDamaging() {
    switch (type) {
        case EnemyType::Zombie: return zombie && zombie->damaging;
        case EnemyType::Machine: return swm && swm->damaging;
        case EnemyType::Statue: return sb && sb->damaging;
        default: return false;
    }
}

// Has no husk case: a husk hurts the player by kZombieBite and an enemy part by 1, without asking
// here.
int SwingCheck::BrainDamage() {
    if (type == EnemyType::Machine) return swm ? swm->damage : 0;
    return sb ? sb->damage : 0;
}

void SwingCheck::FixedUpdate() {
    if (pulseTime > 0) {
        pulseTime = engine::Mathf::MoveTowards(pulseTime, 0, kPulseDrainPerStep);
    } else if (!inZone.empty() || playerInZone) {
        // With nothing inside, the time rests at 0, so the first step after something has entered
        // and stayed runs a check without waiting out a full pulse.
        pulseTime = kPulse;
        CheckZone();
    }
}

// The player inside, met on entry or at a re-check: hurt when the brain's strike is live.
void SwingCheck::HurtPlayerIfDue() {
    engine::GameObject* player = nmov.get();
    if (!player) return;
    const bool invincible = player->layer() == layer::Invincible;
    if (type == EnemyType::Zombie) {
        FindBrain();
        if (!zombie) return;
        // A husk that cannot land a hit now uses the contact to start its next swing, provided the
        // cooldown is over.
        if (!zombie->damaging || playerBeenHit || invincible) {
            if (zombie->coolDown == 0) zombie->Swing();
        } else {
            playerhits::Hurt(player, kZombieBite);
            playerBeenHit = true;
        }
    } else if (type == EnemyType::Machine || type == EnemyType::Statue) {
        FindBrain();
        if (!BrainDamaging() || playerBeenHit || invincible) return;
        playerhits::Hurt(player, BrainDamage());
        playerBeenHit = true;
        if (type == EnemyType::Statue && sb && sb->launching)
            playerhits::Launch(player, player->transform()->position() - sb->transform()->forward(), kStatueLaunch,
                               kStatueLaunch);
    }
}

void SwingCheck::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (go->CompareTag(tag::Player)) {
        playerInZone = true;
        nmov = go;
        HurtPlayerIfDue();
        return;
    }
    if (go->layer() != layer::Limb || playerOnly) return;
    auto* link = go->GetComponent<EnemyIdentifierIdentifier>();
    EnemyIdentifier* victim = EnemyIdentifierIdentifier::EnemyOf(go);
    if (!link || !victim || victim->type == type) return;
    // A collider is listed once even if its entry is reported again. inZone[i] and zoneLimb[i]
    // describe the same part, so each insert or erase must touch both.
    if (std::none_of(zoneLimb.begin(), zoneLimb.end(), [&](const auto& c) { return c.get() == &other; })) {
        inZone.emplace_back(link);
        zoneLimb.emplace_back(&other);
    }
    // Only the newcomer is struck now; the player and the others wait for the pulse.
    engine::Ref<EnemyIdentifierIdentifier> entering(link);
    DropStaleParts();
    if (entering && PartsMayBeHit()) HitPart(entering.get());
}

void SwingCheck::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject()->CompareTag(tag::Player)) {
        // Leaving does not clear playerBeenHit, so stepping out and back in during one strike does
        // not earn a second hit.
        playerInZone = false;
        return;
    }
    for (size_t i = 0; i < zoneLimb.size(); ++i)
        if (zoneLimb[i].get() == &other) {
            zoneLimb.erase(zoneLimb.begin() + static_cast<long>(i));
            inZone.erase(inZone.begin() + static_cast<long>(i));
            return;
        }
}

void SwingCheck::Pulse() {
    pulseTime = kPulse;
    CheckZone();
}

// Frees only the player to be hit again; hitEnemies is emptied in PartsMayBeHit, when a machine or
// statue is found between strikes.
void SwingCheck::DamageStop() { playerBeenHit = false; }

void SwingCheck::CheckZone() {
    if (playerInZone) {
        if (!nmov) nmov = engine::GameObject::FindWithTag(tag::Player);
        engine::GameObject* player = nmov.get();
        if (type == EnemyType::Zombie) {
            FindBrain();
            if (zombie && zombie->damaging) {
                engine::Log::Info("Step 1");
                if (player && !playerBeenHit && player->layer() != layer::Invincible) {
                    engine::Log::Info("Step 2");
                    playerhits::Hurt(player, kZombieBite);
                    playerBeenHit = true;
                }
            } else if (zombie) {
                engine::Log::Info("Step 3");
                // The husk is between lunges, so the player may be hurt again by the next one.
                playerBeenHit = false;
                if (zombie->coolDown == 0) zombie->Swing();
            }
        } else if (type == EnemyType::Machine || type == EnemyType::Statue) {
            FindBrain();
            if (BrainDamaging()) HurtPlayerIfDue();
            else playerBeenHit = false;
        }
    }

    DropStaleParts();
    // The stale entries must be gone by now, because HitPart does not compare the victim's type
    // with the owner's.
    if (inZone.empty() || !PartsMayBeHit()) return;
    // Copies: a hit may kill and change what is listed.
    auto parts = inZone;
    for (auto& linkRef : parts)
        if (linkRef) HitPart(linkRef.get());
}

// Parts that are gone or turned out to be kin leave the lists.
void SwingCheck::DropStaleParts() {
    // Runs from the back so that an erase never shifts an entry still to be visited.
    for (size_t i = inZone.size(); i-- > 0;) {
        EnemyIdentifierIdentifier* link = inZone[i].get();
        EnemyIdentifier* victim = link ? link->eid.get() : nullptr;
        if (!link || !zoneLimb[i] || !victim || victim->type == type) {
            inZone.erase(inZone.begin() + static_cast<long>(i));
            zoneLimb.erase(zoneLimb.begin() + static_cast<long>(i));
        }
    }
}

// Whether listed parts may be struck now; the husk's and the statue's first contact only
// finds the brain, and a machine or statue between strikes forgets whom it has hit.
bool SwingCheck::PartsMayBeHit() {
    const bool brainKnown = (type == EnemyType::Zombie && zombie) || (type == EnemyType::Machine && swm) ||
                            (type == EnemyType::Statue && sb);
    if (!brainKnown && type != EnemyType::Machine) {
        FindBrain();
        return false;
    }
    // A husk passes even when it is not damaging, because HitPart is also where contact with an
    // enemy starts its swing.
    if (type != EnemyType::Zombie && !BrainDamaging()) {
        hitEnemies.clear();
        return false;
    }
    return true;
}

void SwingCheck::HitPart(EnemyIdentifierIdentifier* link) {
    if (!link || !link->eid) return;
    EnemyIdentifier* victim = link->eid.get();
    engine::GameObject* part = link->gameObject();
    const engine::Vector3 away = (transform()->position() - part->transform()->position()).normalized();
    if (type == EnemyType::Zombie) {
        if (!zombie) return;
        // A corpse does not provoke a swing, but a lunge already under way can still hit it.
        if (zombie->coolDown == 0 && !victim->dead) zombie->Swing();
        if (zombie->damaging) {
            zombie->damaging = false;  // one hit per lunge
            victim->hitter = std::string(hitter::kEnemy);
            victim->DeliverDamage(part, away * kPushForce, part->transform()->position(), 1, false, 0);
        }
        return;
    }
    const bool listed =
        std::any_of(hitEnemies.begin(), hitEnemies.end(), [&](const auto& e) { return e.get() == victim; });
    // A victim already struck is skipped until hitEnemies is cleared, except for a dead one's
    // head. The next test drops a corpse's body parts even on first contact.
    if (listed && !(victim->dead && part->CompareTag(tag::Head))) return;
    if (victim->dead && part->CompareTag(tag::Body)) return;
    // Overwrites the field, so a damage value set in the data does not decide what enemies take.
    damage = BrainDamage();
    // Must be set before the delivery: Zombie::GetHurt reads the victim's hitter to choose its
    // rules for the hit.
    victim->hitter = std::string(hitter::kEnemy);
    engine::Vector3 force =
        type == EnemyType::Statue ? (away + engine::Vector3::up()) * kPushForce : away * kPushForce;
    victim->DeliverDamage(part, force, part->transform()->position(), static_cast<float>(damage / kEnemyDamageDivisor),
                          false, 0);
    if (!listed) hitEnemies.emplace_back(victim);
}

void SwingCheck::Describe(engine::Schema<SwingCheck>& s) {
    s.field("type", &SwingCheck::type)
        .field("playerOnly", &SwingCheck::playerOnly)
        .field("damage", &SwingCheck::damage)
        .field("pulseTime", &SwingCheck::pulseTime)
        .op("Pulse", &SwingCheck::Pulse)
        .op("DamageStop", &SwingCheck::DamageStop)
        .op("CheckZone", &SwingCheck::CheckZone);
}
ENGINE_REGISTER(SwingCheck);

}  // namespace game
