// Projectile flight, homing and contacts: the player's grace period, enemy damage by owner
// kind, armour reflection, world hits and the one explosion a shot may end in.
#include "combat/Projectile.h"
#include <algorithm>
#include "combat/Breakable.h"
#include "combat/Combat.h"
#include "combat/Explosion.h"
#include "combat/ProjectileSpread.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Style.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
// Carries a shot from launch to its one ending. FixedUpdate drives straight flight, Update steers
// homing shots, and Contact sorts what is touched into player, enemy, armour or world. A player
// hit is settled in stages: Contact stops the shot, RecheckPlayerHit follows after the grace
// period and TimeToDie deals the damage, unless hittingPlayer is cleared in between. The paths
// share two flags: active marks a shot that may still hurt enemies or explode, and exploded_ one
// whose blast is spent.
constexpr float kPitchMin = 1.8f, kPitchMax = 2;      // the shot's hum
constexpr float kDecorativePitch = 2.8f;              // at full size
constexpr float kHomingAcceleration = 10;             // units per second, Standard and Loose
constexpr float kLooseSteer = 200;                    // Loose homing pull per unit of speed
constexpr float kHorizontalReach = 25;                // Horizontal homing's largest offset per axis
constexpr float kHorizontalSteer = 15;                // units per second per second
constexpr float kGracePeriod = 0.05f;                 // a parry may still save the player (seconds)
constexpr float kLastMoment = 0.01f;                  // undeflectable before it hurts (seconds)
constexpr float kExplodeBack = 0.02f;                 // seconds of flight the blast is set back
constexpr float kBigExplosion = 1.5f;
constexpr float kLiveEnemyHitStop = 0.005f;
constexpr float kPropPush = 1000;
constexpr float kBoostPoints = 200;
constexpr const char* kBoostName = "<color=lime>PROJECTILE BOOST</color>";

struct OwnerRule {
    float force;            // times the flight direction
    float damageFactor;     // times damage
    bool explodeOnKill;
};
// A shot that is both playerBullet and friendly uses this row, since playerBullet is tested first.
// With damage 20, this row and the friendly one deal 20 * 0.25 = 5 and an enemy's shot 20 * 0.1 =
// 2.
constexpr OwnerRule kPlayerBullet{2500, 0.25f, false};
constexpr OwnerRule kFriendly{10000, 0.25f, true};
constexpr OwnerRule kEnemyShot{100, 0.1f, false};
}  // namespace

// Looks the body up on first use, so a contact that comes before Start still finds it. The result
// can be null, and the callers here test for that.
engine::Rigidbody* Projectile::Body() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    return rb.get();
}

void Projectile::Start() {
    if (auto* aud = GetComponent<engine::AudioSource>()) {
        aud->pitch = engine::Random::Range(kPitchMin, kPitchMax);
        if (aud->enabled()) aud->Play();
    }
    if (decorative) {
        // The full size must be saved before the scale is zeroed, because FixedUpdate grows the
        // shot back toward it.
        origScale = transform()->localScale();
        transform()->SetLocalScale(engine::Vector3::zero());
    }
    // A speed of exactly 0 gets no random offset, since FixedUpdate reads 0 as a shot it must not
    // drive.
    if (speed != 0) speed += engine::Random::Range(-speedRandomizer, speedRandomizer);
    if (!col) col = GetComponent<engine::Collider>();
    // Taken after the random offset, so homing gains speed from the real launch speed: starting at
    // 30, two seconds of Standard homing reach 30 + 10 * 2 = 50.
    maxSpeed = speed;
}

void Projectile::FixedUpdate() {
    engine::Rigidbody* body = Body();
    // Rewriting the velocity at each step overrides outside pushes. The excluded states need it
    // left alone: a shot held at the player, one past deflecting, a decoration, a still one, or
    // one that Update steers.
    if (body && !hittingPlayer && !undeflectable && !decorative && speed != 0 && homingType == HomingType::None)
        body->SetVelocity(transform()->forward() * speed);
    if (decorative && transform()->localScale().x < origScale.x) {
        // The pitch follows the growth and replaces the random one from Start: at half size it is
        // 0.5 * 2.8 = 1.4.
        if (auto* aud = GetComponent<engine::AudioSource>())
            aud->pitch = origScale.x > 0 ? transform()->localScale().x / origScale.x * kDecorativePitch : 0;
        transform()->SetLocalScale(engine::Vector3::Slerp(transform()->localScale(), origScale,
                                                          engine::Time::deltaTime * speed));
    }
}

// Homing steers every frame, toward the target the spawner set.
void Projectile::Update() {
    if (homingType == HomingType::None || hittingPlayer || !target) return;
    engine::Rigidbody* body = Body();
    if (!body) return;
    const float dt = engine::Time::deltaTime;
    const engine::Vector3 here = transform()->position(), there = target->position();
    switch (homingType) {
        case HomingType::Standard:
            maxSpeed += kHomingAcceleration * dt;
            // A shot exactly on its target has no direction to look in, so it keeps the last
            // targetRotation.
            if (there != here) targetRotation = engine::Quaternion::LookRotation(there - here);
            transform()->SetRotation(engine::Quaternion::RotateTowards(transform()->rotation(), targetRotation,
                                                                       dt * turnSpeed));
            body->SetVelocity(transform()->forward() * maxSpeed);
            break;
        case HomingType::Loose:
            maxSpeed += kHomingAcceleration * dt;
            if (body->velocity() != engine::Vector3::zero()) transform()->LookAt(here + body->velocity());
            // The pull uses the launch speed while the rising maxSpeed is just the cap below.
            // Unlike Standard, the shot keeps its sideways motion and can swing past the target.
            body->AddForce((there - here).normalized() * speed * dt * kLooseSteer);
            body->SetVelocity(engine::Vector3::ClampMagnitude(body->velocity(), maxSpeed));
            break;
        case HomingType::Horizontal: {
            engine::Vector3 v = body->velocity();
            transform()->LookAt(there + v);
            const float step = kHorizontalSteer * dt;
            // The offset itself is the wanted speed, held to 25 per axis: a target 40 away on x
            // asks for 25, one 3 away for 3, so the shot slows as it lines up. A 0.02 s frame
            // changes the speed by at most 15 * 0.02 = 0.3. The vertical speed is left alone.
            v.x = engine::Mathf::MoveTowards(v.x, engine::Mathf::Clamp(there.x - here.x, -kHorizontalReach, kHorizontalReach), step);
            v.z = engine::Mathf::MoveTowards(v.z, engine::Mathf::Clamp(there.z - here.z, -kHorizontalReach, kHorizontalReach), step);
            body->SetVelocity(v);
            break;
        }
        case HomingType::None: break;
    }
}

void Projectile::OnTriggerEnter(engine::Collider& other) { Contact(other); }

void Projectile::OnCollisionEnter(const engine::Collision& c) {
    if (c.collider) Contact(*c.collider);
}

// A parry is recorded on the shared spread, so parrying one shot spares the player from the others
// in it.
bool Projectile::SpreadParried() const {
    if (!spreaded) return false;
    auto* spread = GetComponentInParent<ProjectileSpread>(true);
    return spread && spread->parried;
}

// Contacts are taken in a fixed order: the player, an enemy part, armour, the world.
void Projectile::Contact(engine::Collider& other) {
    // A destroyed shot can still receive contacts until it is really removed, and those must not
    // hurt or spawn anything.
    if (exploded_ || gameObject()->pendingDestroy()) return;
    engine::GameObject* go = other.gameObject();
    if (go->CompareTag(tag::Player) && !friendly) {
        // A second player collider touched during the wait must not schedule another
        // RecheckPlayerHit.
        if (hittingPlayer || SpreadParried()) return;
        if (explosive) {
            Explode();
            return;
        }
        // Set before the velocity is cleared, since this flag keeps FixedUpdate and Update from
        // driving the shot again while it waits.
        hittingPlayer = true;
        if (engine::Rigidbody* body = Body()) body->SetVelocity(engine::Vector3::zero());
        if (keepTrail) combat::ReleaseTrail(gameObject());
        const engine::Vector3 p = go->transform()->position();
        transform()->SetPosition(engine::Vector3(p.x, transform()->position().y, p.z));
        nmov = combat::PlayerOf(go);
        Invoke("RecheckPlayerHit", kGracePeriod);
        return;
    }
    if (active && tag::IsHitZone(go)) {
        // The result is not used: when the enemy is spared or none is found, the contact still
        // ends here and the shot flies on.
        HitEnemyPart(other);
        return;
    }
    if (go->CompareTag(tag::Armor)) {
        Reflect(other);
        return;
    }
    HitWorld(other);
}

// The damage a shot deals depends on who owns it; a dead enemy's limbs let it fly on.
bool Projectile::HitEnemyPart(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(go);
    if (!eid || (eid->type == safeEnemyType && !friendly)) return false;
    active = false;
    // Read before any damage, because the hit itself may kill. A shot that kills is therefore
    // spent, and one that met a corpse may go on.
    const bool deadBefore = eid->dead;
    const OwnerRule* rule = &kEnemyShot;
    if (playerBullet) {
        eid->hitter = bulletType;
        if (!weaponType.empty() &&
            std::find(eid->hitterWeapons.begin(), eid->hitterWeapons.end(), weaponType) == eid->hitterWeapons.end())
            eid->hitterWeapons.push_back(weaponType);
        rule = &kPlayerBullet;
    } else if (friendly) {
        eid->hitter = hitter::kProjectile;
        rule = &kFriendly;
    } else {
        eid->hitter = hitter::kEnemy;
    }
    if (boosted && !deadBefore) enemystyle::AddPoints(static_cast<int>(kBoostPoints), kBoostName);

    bool counts = true;
    // In a spread, counts decides whether this shot deals direct damage. A shot that does not
    // count still shows its effect and is used up like the others. Without a spread parent it
    // counts.
    if (spreaded)
        if (auto* spread = GetComponentInParent<ProjectileSpread>(true)) counts = spread->FirstHitOn(eid);

    if (explosive) {
        // Blast is called directly because active was cleared above, and Explode would refuse such
        // a shot.
        Blast();
        return true;  // the blast does the damage, and a spent shot never flies on
    }
    engine::Rigidbody* body = Body();
    const engine::Vector3 dir = body ? body->velocity().normalized() : transform()->forward();
    if (counts)
        eid->DeliverDamage(go, dir * rule->force, transform()->position(), damage * rule->damageFactor,
                           rule->explodeOnKill, 0);
    combat::Spawn(explosionEffect, transform()->position(), transform()->rotation());
    if (keepTrail) combat::ReleaseTrail(gameObject());
    if (!deadBefore) {
        combat::HitStop(kLiveEnemyHitStop);
        engine::Destroy(gameObject());
    } else if (go->layer() == layer::EnemySolid) {
        engine::Destroy(gameObject());
    } else {
        active = true;  // through the corpse
    }
    return true;
}

void Projectile::Reflect(engine::Collider& other) {
    engine::Rigidbody* body = Body();
    const engine::Vector3 dir = body ? body->velocity().normalized() : transform()->forward();
    engine::RaycastHit hit;
    // The ray starts one unit back along the motion, so a shot already touching the armour still
    // has the surface ahead of it. On a miss the heading stays and no sound plays.
    if (engine::Physics::Raycast(transform()->position() - dir, transform()->forward(), hit,
                                 engine::Physics::kInfinity, lmask.value)) {
        // Turning the facing is enough for a straight shot, as FixedUpdate next sets its velocity
        // along the new forward.
        transform()->SetForward(engine::Vector3::Reflect(transform()->forward(), hit.normal));
        if (auto* eid = other.gameObject()->GetComponentInParent<EnemyIdentifier>(true))
            combat::Spawn(eid->ineffectiveSound, transform()->position(), engine::Quaternion::identity());
    }
}

void Projectile::HitWorld(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    // A shot waiting on the player is kept out of the world path, so a wall behind him cannot end
    // it before the grace period is over.
    if (hittingPlayer || !layer::IsEnvironment(go->layer())) {
        // Loose props are pushed; the player's own feet and wall triggers are not props.
        if (go->layer() != layer::Default || other.isTrigger()) return;
        engine::Rigidbody* prop = go->GetComponentInParent<engine::Rigidbody>(true);
        if (prop && !prop->isKinematic() && !prop->gameObject()->CompareTag(tag::Player))
            prop->AddForce(transform()->forward() * kPropPush);
        return;
    }
    if (auto* breakable = go->GetComponent<Breakable>())
        if (!breakable->precisionOnly && (breakable->weak || strong)) breakable->Break();
    if (explosive) Explode();
    else End();
}

void Projectile::End() {
    if (keepTrail) combat::ReleaseTrail(gameObject());
    combat::Spawn(explosionEffect, transform()->position(), transform()->rotation());
    engine::Destroy(gameObject());
}

// Explosions at the player and at level geometry come through here, and a shot no longer active is
// refused.
void Projectile::Explode() {
    if (active) Blast();
}

// A shot explodes once: a spent shot is never made active again.
void Projectile::Blast() {
    if (exploded_) return;
    exploded_ = true;
    active = false;
    if (keepTrail) combat::ReleaseTrail(gameObject());
    engine::Rigidbody* body = Body();
    const engine::Vector3 v = body ? body->velocity() : engine::Vector3::zero();
    // At speed 50 the blast sits 50 * 0.02 = 1 unit back along the path, rather than at the point
    // of contact.
    if (engine::GameObject* fx = combat::Spawn(explosionEffect, transform()->position() - v * kExplodeBack,
                                               transform()->rotation()))
        for (Explosion* e : fx->GetComponentsInChildren<Explosion>(true)) {
            if (bigExplosion) e->maxSize *= kBigExplosion;
            // Parts of the effect with zero damage stay harmless; the rest take the shot's own
            // damage in place of the template's.
            if (e->damage != 0) e->damage = engine::Mathf::RoundToInt(damage);
            e->enemy = true;
        }
    engine::Destroy(gameObject());
}

void Projectile::RecheckPlayerHit() {
    if (!hittingPlayer) return;  // parried in time
    hittingPlayer = false;
    // With the collider off, no new contact can start the player sequence again before TimeToDie.
    if (col) col->SetEnabled(false);
    // With hittingPlayer cleared, this flag is what keeps FixedUpdate from setting a straight shot
    // moving again during the last wait.
    undeflectable = true;
    Invoke("TimeToDie", kLastMoment);
}

void Projectile::TimeToDie() {
    combat::Spawn(explosionEffect, transform()->position(), transform()->rotation());
    // Tested again here because another shot of the spread may have been parried since the
    // contact. The effect above plays either way.
    if (!SpreadParried())
        if (NewMovement* player = nmov ? nmov.get() : combat::Player())
            player->GetHurt(engine::Mathf::RoundToInt(damage), true, 1, false, false);
    engine::Destroy(gameObject());
}

// The names RecheckPlayerHit and TimeToDie registered here are the strings given to Invoke, so a
// rename has to change both places.
void Projectile::Describe(engine::Schema<Projectile>& s) {
    s.field("speed", &Projectile::speed)
        .field("speedRandomizer", &Projectile::speedRandomizer)
        .field("turnSpeed", &Projectile::turnSpeed)
        .field("homingType", &Projectile::homingType)
        .field("target", &Projectile::target)
        .field("damage", &Projectile::damage)
        .field("friendly", &Projectile::friendly)
        .field("playerBullet", &Projectile::playerBullet)
        .field("bulletType", &Projectile::bulletType)
        .field("weaponType", &Projectile::weaponType)
        .field("safeEnemyType", &Projectile::safeEnemyType)
        .field("explosive", &Projectile::explosive)
        .field("bigExplosion", &Projectile::bigExplosion)
        .field("explosionEffect", &Projectile::explosionEffect)
        .field("decorative", &Projectile::decorative)
        .field("undeflectable", &Projectile::undeflectable)
        .field("strong", &Projectile::strong)
        .field("keepTrail", &Projectile::keepTrail)
        .field("spreaded", &Projectile::spreaded)
        .field("lmask", &Projectile::lmask)
        .field("col", &Projectile::col)
        .field("active", &Projectile::active)
        .field("hittingPlayer", &Projectile::hittingPlayer)
        .field("boosted", &Projectile::boosted)
        .op("Explode", &Projectile::Explode)
        .op("RecheckPlayerHit", &Projectile::RecheckPlayerHit)
        .op("TimeToDie", &Projectile::TimeToDie);
}

ENGINE_REGISTER(Projectile);

}  // namespace game
