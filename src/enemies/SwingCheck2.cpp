/*
 * Switches a trigger on and off around an attack and sorts what enters it into player, enemy part
 * or breakable. DamageStart opens the window and DamageStop closes it, clearing playerBeenHit and
 * hitEnemies, the record of who was hit. Touch does the sorting and hands over to HurtPlayer or
 * HurtEnemy, which both can ask LineBlocked whether something stands between the owner and the
 * target.
 */
#include "enemies/SwingCheck2.h"
#include <algorithm>
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "combat/Breakable.h"
#include "engine/audio/AudioSource.h"
#include "enemies/PlayerHits.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kEnemyPushForce = 10000;
constexpr int kEnemyDamageDivisor = 10;  // enemy damage is given in tenths
}  // namespace

void SwingCheck2::Start() {
    eid = GetComponentInParent<EnemyIdentifier>(true);
    if (eid) type = eid->type;
    col = GetComponent<engine::Collider>();
    // The volume stays harmless until the first DamageStart.
    if (col) col->SetEnabled(false);
}

void SwingCheck2::DamageStart() {
    if (col) col->SetEnabled(true);
    if (auto* aud = GetComponent<engine::AudioSource>()) aud->Play();
}

// The record is cleared here and not in DamageStart, so a second DamageStart without a stop in
// between lets nobody be hit twice.
void SwingCheck2::DamageStop() {
    playerBeenHit = false;
    hitEnemies.clear();
    if (col) col->SetEnabled(false);
}

void SwingCheck2::OnTriggerEnter(engine::Collider& other) { Touch(other.gameObject()); }

engine::Vector3 SwingCheck2::OwnerPoint() const {
    engine::Vector3 owner = eid ? eid->transform()->position() : transform()->position();
    return engine::Vector3(owner.x, transform()->position().y, owner.z);
}

bool SwingCheck2::LineBlocked(engine::Vector3 to) const {
    engine::Vector3 from = OwnerPoint();
    engine::Vector3 d = to - from;
    // The ray ends at the target, so nothing behind it can count as blocking.
    return engine::Physics::Raycast(from, d, d.magnitude(), lmask.value);
}

void SwingCheck2::Touch(engine::GameObject* other) {
    if (!other) return;
    if (other->CompareTag(tag::Player)) {
        HurtPlayer(other);
    } else if (other->layer() == layer::Limb && !playerOnly && eid) {
        HurtEnemy(other);
    } else if (other->CompareTag(tag::Breakable) && !playerOnly) {
        Breakable* breakable = other->GetComponent<Breakable>();
        if (breakable && (strong || breakable->weak) && !breakable->playerOnly) breakable->Break();
    }
}

void SwingCheck2::HurtPlayer(engine::GameObject* playerObject) {
    engine::Log::Info("Hit Player!!!");
    if (playerBeenHit || playerObject->layer() == layer::Invincible) return;
    // A blocked touch returns before playerBeenHit is set, so a later entry in the same window can
    // still land.
    if (useRaycastCheck && LineBlocked(playerObject->transform()->position())) return;
    playerhits::Hurt(playerObject, damage);
    playerBeenHit = true;
    if (knockBackForce > 0)
        playerhits::Launch(playerObject, playerObject->transform()->position() - transform()->forward(),
                           knockBackForce, knockBackForce);
    // Sent to the owner's object after the hurt and the launch, so its receivers find the hit
    // already applied.
    if (eid) eid->gameObject()->SendMessage(message::PlayerBeenHit);
}

void SwingCheck2::HurtEnemy(engine::GameObject* part) {
    EnemyIdentifier* victim = EnemyIdentifierIdentifier::EnemyOf(part);
    // Kin are spared, and a part with no enemy behind it is ignored.
    if (!victim || victim->type == type) return;
    const bool listed =
        std::any_of(hitEnemies.begin(), hitEnemies.end(), [&](const auto& e) { return e.get() == victim; });
    // A corpse's head can be hit again and again; its body parts are never hit.
    if (listed && !(victim->dead && part->CompareTag(tag::Head))) return;
    if (victim->dead && part->CompareTag(tag::Body)) return;
    if (useRaycastCheck && LineBlocked(part->transform()->position())) return;

    victim->hitter = std::string(hitter::kEnemy);
    // The fallback is written back to the field, so once it is filled, later changes to damage no
    // longer reach enemies.
    if (enemyDamage == 0) enemyDamage = damage;
    engine::Vector3 push =
        ((transform()->position() - part->transform()->position()).normalized() + engine::Vector3::up()) *
        kEnemyPushForce;
    // The division is between integers: an enemyDamage of 25 delivers 2, not 2.5.
    victim->DeliverDamage(part, push, part->transform()->position(),
                          static_cast<float>(enemyDamage / kEnemyDamageDivisor), false, 0);
    if (!listed) hitEnemies.emplace_back(victim);
}

void SwingCheck2::Describe(engine::Schema<SwingCheck2>& s) {
    // "type" names the component in a level's component block; the data writes "enemyType".
    s.field("type", &SwingCheck2::type)
        .field("enemyType", &SwingCheck2::type)
        .field("playerOnly", &SwingCheck2::playerOnly)
        .field("playerBeenHit", &SwingCheck2::playerBeenHit)
        .field("damage", &SwingCheck2::damage)
        .field("enemyDamage", &SwingCheck2::enemyDamage)
        .field("knockBackForce", &SwingCheck2::knockBackForce)
        .field("lmask", &SwingCheck2::lmask)
        .field("strong", &SwingCheck2::strong)
        .field("useRaycastCheck", &SwingCheck2::useRaycastCheck)
        .op("DamageStart", &SwingCheck2::DamageStart)
        .op("DamageStop", &SwingCheck2::DamageStop);
}
ENGINE_REGISTER(SwingCheck2);

}  // namespace game
