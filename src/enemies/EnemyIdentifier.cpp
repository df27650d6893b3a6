/*
 * Routes every hit, blast and instant kill to the body that matches the enemy's type, and settles
 * the shared side of dying. DeliverDamage scales the damage, may start a nail zap, calls the
 * body's GetHurt and, once the body's health is used up, blows it apart on request and runs Death.
 * Explode, InstaKill and Splatter are separate ways to kill, each with its own bonuses. They all
 * share the dead and exploded flags, which keep a second call from paying or breaking twice, so
 * the order in which those flags are set matters. A zap runs over two calls: a railcannon hit
 * starts it, and AfterShock later feeds a second hit back through DeliverDamage.
 */
#include "enemies/EnemyIdentifier.h"
#include <cmath>
#include "enemies/EnemyBody.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Gore.h"
#include "bosses/SpiderBody.h"
#include "bosses/Wicked.h"
#include "enemies/Drone.h"
#include "enemies/Machine.h"
#include "enemies/Statue.h"
#include "player/CameraController.h"
#include "weapons/Magnet.h"
#include "weapons/Nail.h"
#include "world/Names.h"
#include "enemies/Ragdoll.h"
#include "enemies/Style.h"
#include "enemies/Zombie.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/World.h"

namespace game {

namespace {
constexpr size_t kMaxNails = 10;           // older nails drop out beyond this many
constexpr float kAfterShockDelay = 1;      // seconds from a zap to its aftershock
constexpr int kNailsPerConductorStep = 15; // nails per point of aftershock damage
// Reached at 90 nails (6 steps of 15); nails beyond that add neither damage nor points.
constexpr int kMaxConductorSteps = 6;
// Per unit of distance between the part and the root: a part 2 units away is struck with 2000.
constexpr float kExplodePartForce = 1000;
constexpr float kExplodeZombieDamage = 1000000000;
constexpr float kExplodeMachineDamage = 999;
constexpr float kStopSplatterDelay = 1;    // seconds the splattered limbs stay pinned flat
constexpr float kSplatterPull = 15;        // velocity change toward the root, per unit of distance
constexpr float kSplatterBloodHeight = 1;


// Blowing an enemy apart: its limbs come loose into the gib container, and its heads and end
// limbs take the blow that bursts them (burst(part) delivers it the way the body takes hits).
template <class Burst>
void BreakApart(const std::vector<engine::Ref<engine::GameObject>>& parts, engine::Transform* gibs, Burst&& burst) {
    // The refs are resolved one at a time because bursting one part may destroy another that is
    // still in the list.
    for (auto& ref : parts) {
        engine::GameObject* part = ref.get();
        if (!part) continue;
        // A limb is only loosened and moved, without a blow; with no gib container it loses its
        // joint but keeps its parent. Parts with other tags are left alone.
        if (part->CompareTag("Limb")) {
            ragdoll::DestroyJoint(part);
            if (gibs) part->transform()->SetParent(gibs, true);
        } else if (part->CompareTag("Head") || part->CompareTag("EndLimb")) {
            burst(part);
        }
    }
}


}  // namespace

// Wicked and HideousMass take their maximum from the health set on the identity itself; the others
// copy it from the body. A type without a body keeps both values as they were set.
void EnemyIdentifier::Start() {
    EnemyBody* body = Body();
    if (type == EnemyType::Wicked || type == EnemyType::HideousMass) {
        maxHealth = health;
    } else if (body) {
        health = body->health;
        maxHealth = health;
    }
}

// Keeps the mirror in step with damage the body took by any route. The two types skipped here keep
// the identity's own number, which for Wicked is the 999 that DeliverDamage writes.
void EnemyIdentifier::FixedUpdate() {
    if (type == EnemyType::Wicked || type == EnemyType::HideousMass) return;
    if (EnemyBody* body = Body()) health = body->health;
}

EnemyBody* EnemyIdentifier::Body() {
    switch (type) {
        case EnemyType::Zombie:
            // Zombie has a slot of its exact type, so it cannot go through Found; Explode relies
            // on that slot for chestExploding, limp and the shorter GetHurt.
            if (!zombie) zombie = GetComponent<Zombie>();
            return zombie.get();
        case EnemyType::Spider: return Found<SpiderBody>(spider);
        case EnemyType::Machine: return Found<Machine>(machine);
        case EnemyType::Statue: return Found<Statue>(statue);
        case EnemyType::Wicked: return Found<Wicked>(wicked);
        case EnemyType::Drone: return Found<Drone>(drone);
        default: return nullptr;
    }
}

float EnemyIdentifier::BodyHealth() {
    EnemyBody* body = Body();
    return body ? body->health : health;
}

void EnemyIdentifier::DeliverDamage(engine::GameObject* target, engine::Vector3 force, engine::Vector3 hitPoint,
                                    float multiplier, bool tryForExplode, float critMultiplier) {
    // The factor applies once per matching entry, so a hitter listed twice with a factor of 2
    // turns 3 damage into 12. This must come before the switch, which hands the scaled value on.
    for (const std::string& w : weaknesses)
        if (w == hitter) multiplier *= weaknessMultiplier;
    const Hitter h = HitterOf(hitter);

    // Works from the front, where the oldest nails are: with 12 in the list, two are destroyed and
    // 10 stay. An entry whose nail is already gone is simply dropped.
    while (nails.size() > kMaxNails) {
        if (engine::Component* oldest = nails.front().get()) engine::Destroy(oldest->gameObject());
        nails.erase(nails.begin());
    }

    // While a zap is pending a further railcannon hit cannot start another one; it only does its
    // normal damage. The aftershock's own hit also takes this branch, since the flag is cleared
    // after it.
    if (beingZapped) {
        engine::Log::Info("Damage: " + engine::Format::Number(multiplier));
    } else if (h == Hitter::Railcannon && nailsAmount >= 1) {
        beingZapped = true;
        for (auto& nail : nails)
            if (nail) nail->Zap();
        Invoke("AfterShock", kAfterShockDelay);
        engine::Log::Info("Damage: " + engine::Format::Number(multiplier));
    }

    // Any hit other than a death zone ends the magnet's claim on the enemy. It is cleared before
    // the switch, so an Explode called from there pays the catapult bonus only for a death-zone
    // kill.
    if (h != Hitter::DeathZone) magneted = false;

    // Blowing apart marks the enemy dead before the death bookkeeping below runs; the first
    // death is judged by the state this hit found.
    const bool deadBefore = dead;
    EnemyBody* body = Body();
    switch (type) {
        case EnemyType::Zombie:
            if (!body) break;
            // Copied before the hit lands, so the mirror shows the old health until the next
            // FixedUpdate. The death checks therefore read body->health and not this field.
            health = body->health;
            body->GetHurt(target, force, multiplier, critMultiplier, hitPoint);
            if (tryForExplode && body->health <= 0 && !exploded) Explode();
            break;
        case EnemyType::Spider:
            if (!body) break;
            health = body->health;
            // Explosions of either kind do no damage to this body through here, though the death
            // check after the switch still runs.
            if (h != Hitter::Explosion && h != Hitter::FriendlyExplosion)
                body->GetHurt(target, force, multiplier, critMultiplier, hitPoint);
            break;
        case EnemyType::Machine:
            if (!body) break;
            health = body->health;
            body->GetHurt(target, force, multiplier, critMultiplier, hitPoint);
            // KeptWhole only holds off the blowing apart; the death check after the switch does
            // not ask it.
            if (tryForExplode && body->health <= 0 && !body->KeptWhole() && !exploded) Explode();
            break;
        case EnemyType::Statue:
            if (!body) break;
            health = body->health;
            body->GetHurt(target, force, multiplier, critMultiplier, hitPoint);
            if (tryForExplode && body->health <= 0 && !exploded) Explode();
            break;
        case EnemyType::Wicked:
            // This type has no running health here: every hit resets the figure, tells the body it
            // was struck and leaves before any death check.
            health = 999;
            if (body) body->GetHit();
            return;
        case EnemyType::Drone:
            if (!body) return;
            health = body->health;
            // The drone gets no target and no critical factor, and the return skips Death, so its
            // dead flag is not set on this path.
            body->GetHurt(nullptr, force, multiplier, 0, hitPoint);
            return;
        default: return;
    }
    // A paired machine knocked to 0 is only downed while its partner lives: it is not dead.
    if (body && body->health <= 0 && !body->Downed()) Death(deadBefore);
}

// Runs again for each later hit on a body with no health left. The bonus and the object lists are
// held to the first death by deadBefore, while the rest can be repeated without effect once the
// magnets and the door are gone. The flag has to be passed in: Explode may have set dead during
// the same hit, and testing dead here would then lose the bonus.
void EnemyIdentifier::Death(bool deadBefore) {
    if (!deadBefore) {
        if (hitterWeapons.size() > 1) enemystyle::AddPoints(50, "<color=cyan>ARSENAL</color>");
        for (auto& go : activateOnDeath)
            if (go) go->SetActive(true);
        for (auto& go : deactivateOnDeath)
            if (go) go->SetActive(false);
    }
    dead = true;
    for (Magnet* magnet : GetComponentsInChildren<Magnet>(true)) engine::Destroy(magnet->gameObject());
    CloseDoor();
}

// Letting go of the door after closing it makes further calls do nothing, which matters because
// one death can come through here twice, from Explode and then from Death.
void EnemyIdentifier::CloseDoor() {
    if (usingDoor) usingDoor->Close();
    usingDoor = nullptr;
}

void EnemyIdentifier::AfterShock() {
    // Read before the nails are destroyed and the counter is zeroed, since the damage and the
    // points both come from it.
    const int n = nailsAmount;
    for (auto& nailRef : nails) {
        engine::Component* nail = nailRef.get();
        if (!nail) continue;
        gore::Place(gore::Small, nail->transform()->position(), gameObject(), !dead);
        engine::Destroy(nail->gameObject());
    }
    nails.clear();
    nailsAmount = 0;
    // Set before DeliverDamage so that weaknesses are matched against electricity and not against
    // whatever hit last.
    hitter = std::string(hitter::kElectricity);

    // Whole-number division drops the remainder: 50 nails give 3 steps, so 3 damage and 45 points;
    // 100 nails are capped at 6 steps, so 6 damage and 90 points. Fewer than 15 give 0 steps, and
    // the hit is still delivered with no damage.
    const int steps = std::min(n / kNailsPerConductorStep, kMaxConductorSteps);
    if (!dead)
        enemystyle::AddPoints(engine::Mathf::RoundToInt(static_cast<float>(steps * kNailsPerConductorStep)),
                              "<color=cyan>CONDUCTOR</color>");

    // The shock needs a body part as its target, so a link on the root itself is passed over.
    // Without any other link the target stays null.
    engine::GameObject* firstLink = nullptr;
    for (auto* link : GetComponentsInChildren<EnemyIdentifierIdentifier>(true))
        if (link->gameObject() != gameObject()) {
            firstLink = link->gameObject();
            break;
        }
    // No knock-back, but with tryForExplode set, so an aftershock that kills also blows the enemy
    // apart.
    DeliverDamage(firstLink, engine::Vector3::zero(), transform()->position(), static_cast<float>(steps), true, 0);
    beingZapped = false;
    if (auto* cc = engine::FindObjectOfType<CameraController>()) cc->CameraShake(1.0f);
}

// For zombies, machines and statues, exploded is set before any part is struck, so a call made
// from within the blows returns at once. The spider does not use that flag.
void EnemyIdentifier::Explode() {
    EnemyBody* body = Body();
    switch (type) {
        case EnemyType::Zombie: {
            Zombie* z = zombie.get();
            if (exploded || !z || z->chestExploding) return;
            exploded = true;
            // Tested before the parts are struck and before dead is set, so an enemy that was
            // already dead earns nothing.
            if (!dead && magneted) enemystyle::AddPoints(240, "<color=cyan>CATAPULTED</color>");
            engine::Transform* gibs = gore::Container(gameObject(), true);
            // The parts are gathered first because BreakApart moves limbs out of this hierarchy,
            // which must not change while it is being walked.
            std::vector<engine::Ref<engine::GameObject>> parts;
            for (auto* t : z->GetComponentsInChildren<engine::Transform>(true))
                if (t != transform()) parts.emplace_back(t->gameObject());
            BreakApart(parts, gibs, [&](engine::GameObject* part) {
                // The force points from the part to the root and grows with distance: a part 2
                // units straight above gives (0, -2000, 0).
                z->GetHurt(part, (transform()->position() - part->transform()->position()) * kExplodePartForce,
                           kExplodeZombieDamage, 1);
            });
            // A zombie with no head or end limb to break still dies here, and counts once.
            if (!z->limp) z->GoLimp();
            dead = true;
            CloseDoor();
            return;
        }
        case EnemyType::Machine: {
            if (exploded || !body) return;
            exploded = true;
            engine::Transform* gibs = gore::Container(gameObject(), true);
            std::vector<engine::Ref<engine::GameObject>> parts;
            // Only objects that carry a link are taken here, where the zombie offers every
            // transform below its root.
            for (auto* link : GetComponentsInChildren<EnemyIdentifierIdentifier>(true))
                parts.emplace_back(link->gameObject());
            BreakApart(parts, gibs, [&](engine::GameObject* part) {
                body->GetHurt(part, (transform()->position() - part->transform()->position()) * kExplodePartForce,
                              kExplodeMachineDamage, 1, part->transform()->position());
            });
            dead = true;
            CloseDoor();
            return;
        }
        case EnemyType::Statue:
            if (exploded || !body) return;
            exploded = true;
            // A statue is not taken apart; it only falls limp.
            body->GoLimp();
            dead = true;
            return;
        case EnemyType::Spider:
            if (!body) return;
            // Works in two stages: the first call kills the body, and a call on a body already
            // dead breaks its corpse. The hitter is written before Die so that it is already in
            // place while Die runs.
            if (body->BodyDead()) {
                body->BreakCorpse();
            } else {
                hitter = std::string(hitter::kBreaker);
                body->Die();
            }
            return;
        default: return;
    }
}

void EnemyIdentifier::InstaKill() {
    engine::Log::Info("Instakill Phase 2");
    if (dead) return;
    if (magneted) enemystyle::AddPoints(240, "<color=cyan>CATAPULTED</color>");
    // Set after the bonus and before the body is told, so a call that comes back here during the
    // body's death ends at the check above.
    dead = true;
    EnemyBody* body = Body();
    switch (type) {
        case EnemyType::Zombie:
        case EnemyType::Machine:
        case EnemyType::Statue:
            if (body) body->GoLimp();
            break;
        case EnemyType::Spider:
            if (body && !body->BodyDead()) body->Die();
            break;
        case EnemyType::Drone:
            if (body) {
                // The blow of 999 comes first and the blast second; the drone has no GoLimp step
                // here.
                body->GetHurt(nullptr, engine::Vector3::zero(), 999, 0, transform()->position());
                body->Explode();
            }
            break;
        default: break;
    }
    CloseDoor();
}

void EnemyIdentifier::Splatter() {
    if (exploded) return;
    if (type == EnemyType::Zombie && zombie && zombie->chestExploding) return;
    exploded = true;
    // The list must be filled before the parts move to the gib container, where a search below
    // this object would no longer find them. StopSplatter uses the same list a second later.
    limbs.clear();
    for (auto* link : GetComponentsInChildren<EnemyIdentifierIdentifier>(true)) limbs.emplace_back(link);

    // An enemy that is already dead is still flattened, but earns nothing and is not turned. A
    // living one earns 100, or 220 if a magnet held it.
    if (!dead) {
        gameObject()->SendMessage("GoLimp");
        if (magneted) enemystyle::AddPoints(120, "<color=cyan>CATAPULTED</color>");
        enemystyle::AddPoints(100, "SPLATTERED");
        transform()->Rotate(engine::Vector3(90, 0, 0), engine::Space::Self);
    }

    const engine::Vector3 root = transform()->position();
    if (splatterBlood) {
        engine::GameObject* blood = engine::Instantiate(splatterBlood.get(), root + engine::Vector3(0, kSplatterBloodHeight, 0),
                                                        engine::Quaternion::identity());
        gore::Ready(blood);
    }

    for (auto& ref : limbs) {
        EnemyIdentifierIdentifier* link = ref.get();
        if (!link || !tag::IsHitZone(link->gameObject())) continue;
        engine::GameObject* part = link->gameObject();
        ragdoll::DestroyJoint(part);
        if (engine::Transform* gibs = gore::Container(part, true)) part->transform()->SetParent(gibs, true);
        ragdoll::Flatten(part, root, kSplatterPull);
    }

    Invoke("StopSplatter", kStopSplatterDelay);
    // Must come after the block above, which tests dead to decide on the ragdoll and the points.
    dead = true;
    CloseDoor();
}

void EnemyIdentifier::StopSplatter() {
    // Goes through all gathered links, including those that were not hit zones; parts destroyed
    // during the delay are skipped.
    for (auto& ref : limbs)
        if (ref) ragdoll::Unfreeze(ref->gameObject());
}

// AfterShock and StopSplatter are listed here under the same strings that Invoke uses above, so a
// rename has to change both places.
void EnemyIdentifier::Describe(engine::Schema<EnemyIdentifier>& s) {
    // A component block in level data keeps "type" for the component's own kind, so the
    // enemy's type is written there as "enemyType".
    s.field("type", &EnemyIdentifier::type)
        .field("enemyType", &EnemyIdentifier::type)
        .field("hitter", &EnemyIdentifier::hitter)
        .field("hitterWeapons", &EnemyIdentifier::hitterWeapons)
        .field("weaknesses", &EnemyIdentifier::weaknesses)
        .field("weaknessMultiplier", &EnemyIdentifier::weaknessMultiplier)
        .field("weakPoint", &EnemyIdentifier::weakPoint)
        .field("exploded", &EnemyIdentifier::exploded)
        .field("dead", &EnemyIdentifier::dead)
        .field("usingDoor", &EnemyIdentifier::usingDoor)
        .field("ignoredByEnemies", &EnemyIdentifier::ignoredByEnemies)
        .field("ineffectiveSound", &EnemyIdentifier::ineffectiveSound)
        .field("splatterBlood", &EnemyIdentifier::splatterBlood)
        .field("nailsAmount", &EnemyIdentifier::nailsAmount)
        .field("useBrakes", &EnemyIdentifier::useBrakes)
        .field("bigEnemy", &EnemyIdentifier::bigEnemy)
        .field("magneted", &EnemyIdentifier::magneted)
        .field("activateOnDeath", &EnemyIdentifier::activateOnDeath)
        .field("deactivateOnDeath", &EnemyIdentifier::deactivateOnDeath)
        .field("maxHealth", &EnemyIdentifier::maxHealth)
        .field("health", &EnemyIdentifier::health)
        .op("Explode", &EnemyIdentifier::Explode)
        .op("InstaKill", &EnemyIdentifier::InstaKill)
        .op("Splatter", &EnemyIdentifier::Splatter)
        .op("StopSplatter", &EnemyIdentifier::StopSplatter)
        .op("AfterShock", &EnemyIdentifier::AfterShock);
}
ENGINE_REGISTER(EnemyIdentifier);

}  // namespace game
