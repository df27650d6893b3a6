// The ground ring's growth and its one-time hits, and the prop-breaking shockwave.
#include "combat/PhysicalShockwave.h"
#include "combat/Breakable.h"
#include "combat/Combat.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
// Runs two kinds of wave. The ring widens in Update until it passes maxSize, and its trigger and
// solid contacts both end in Contact, which uses hasHurtPlayer and hitColliders to hit the player
// and each live enemy once. Shockwave has no growth: it breaks weak props on touch until its timer
// removes it.
constexpr float kPlayerLaunch = 30, kPlayerLaunchRange = 30;
constexpr float kCorpseLift = 2000;
}  // namespace

void PhysicalShockwave::Start() {
    combat::Spawn(soundEffect, transform()->position(), engine::Quaternion::identity());
}

void PhysicalShockwave::Update() {
    engine::Vector3 s = transform()->localScale();
    // Growth goes into x and z, so the height stays. With speed 50, a 0.02 s frame adds 1 to both;
    // the ring goes once past maxSize, not on reaching it.
    const float grow = engine::Time::deltaTime * speed;
    s.x += grow;
    s.z += grow;
    transform()->SetLocalScale(s);
    if (s.x > maxSize || s.z > maxSize) engine::Destroy(gameObject());
}

void PhysicalShockwave::OnTriggerEnter(engine::Collider& other) { Contact(other); }

void PhysicalShockwave::OnCollisionEnter(const engine::Collision& c) {
    if (c.collider) Contact(*c.collider);
}

void PhysicalShockwave::Contact(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (go->CompareTag(tag::Player) && go->layer() != layer::Invincible) {
        if (hasHurtPlayer) return;
        // Spent even if no NewMovement is found. An Invincible player does not get this far, so
        // his one hit stays open for a later contact.
        hasHurtPlayer = true;
        if (NewMovement* player = combat::PlayerOf(go)) {
            player->GetHurt(damage, true, 1, false, false);
            // The launch point is one unit under the player rather than the ring's centre, so
            // where he stands in the ring makes no difference.
            player->Launch(player->transform()->position() + engine::Vector3::down(), kPlayerLaunch, kPlayerLaunchRange);
        }
        return;
    }
    if (go->layer() != layer::Limb) return;
    auto* link = go->GetComponent<EnemyIdentifierIdentifier>();
    EnemyIdentifier* eid = link ? link->eid.get() : nullptr;
    if (!eid || (enemy && eid->type == enemyType)) return;
    engine::Vector3 push;
    if (!eid->dead) {
        // Keyed on the enemy's own collider, not the limb's, so several limbs touching the ring
        // give one hit. Corpses skip this test and are lifted at each limb contact.
        if (!combat::FirstHit(hitColliders, eid->GetComponent<engine::Collider>())) return;
        eid->hitter = enemy ? "enemy" : "explosion";
        push = engine::Vector3::up() * force;
    } else {
        eid->hitter = "explosion";
        push = engine::Vector3::up() * kCorpseLift;
    }
    // The cast comes before the division to keep the fraction: damage 25 is passed to the player
    // as 25 but to an enemy as 2.5.
    eid->DeliverDamage(go, push, go->transform()->position(), static_cast<float>(damage) / 10, false, 0);
}

void PhysicalShockwave::Describe(engine::Schema<PhysicalShockwave>& s) {
    s.field("damage", &PhysicalShockwave::damage)
        .field("speed", &PhysicalShockwave::speed)
        .field("maxSize", &PhysicalShockwave::maxSize)
        .field("force", &PhysicalShockwave::force)
        .field("enemy", &PhysicalShockwave::enemy)
        .field("enemyType", &PhysicalShockwave::enemyType)
        .field("soundEffect", &PhysicalShockwave::soundEffect)
        .field("hasHurtPlayer", &PhysicalShockwave::hasHurtPlayer);
}

void Shockwave::Start() { Invoke("TimeToDie", lifeTime); }

void Shockwave::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(tag::Breakable)) return;
    if (auto* b = other.gameObject()->GetComponent<Breakable>(); b && b->weak) b->Break();
}

void Shockwave::TimeToDie() { engine::Destroy(this); }

void Shockwave::Describe(engine::Schema<Shockwave>& s) {
    s.field("lifeTime", &Shockwave::lifeTime).op("TimeToDie", &Shockwave::TimeToDie);
}

ENGINE_REGISTER(PhysicalShockwave);
ENGINE_REGISTER(Shockwave);

}  // namespace game
