// The grenade's contact: a bounce off what it cannot hurt, else one explosion.
#include "combat/Grenade.h"
#include "combat/Combat.h"
#include "combat/Explosion.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

namespace {
// Decides at each contact whether the grenade rebounds or goes off. A bounce returns with exploded
// still false, so the next contact is judged afresh; anything else sets the flag, spawns the
// blast, passes the weapon name and ownership to its Explosion parts and removes the grenade.
// Start fills in the body if none was assigned, and the bounce needs it to turn the grenade.
constexpr float kBounceGain = 2;          // a bounce throws it back twice as fast
constexpr float kBounceVolume = 0.75f;
constexpr float kBlastHitStop = 0.05f;    // seconds; none against level geometry
}  // namespace

void Grenade::Start() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
}

void Grenade::OnCollisionEnter(const engine::Collision& c) {
    if (exploded || !c.gameObject) return;
    engine::GameObject* other = c.gameObject;
    // The enemy is looked up just for the solid body layer; on any other layer eid stays null and
    // the armour tag alone can cause a bounce.
    EnemyIdentifier* eid = other->layer() == layer::EnemySolid ? EnemyIdentifierIdentifier::EnemyOf(other) : nullptr;
    const bool bounce = (eid && !eid->dead && eid->type == EnemyType::Spider) || other->CompareTag(tag::Armor);
    if (bounce) {
        engine::Rigidbody* body = rb.get();
        const engine::Vector3 v = body ? body->velocity() : engine::Vector3::zero();
        engine::RaycastHit hit;
        if (body && engine::Physics::Raycast(transform()->position() - v.normalized(), transform()->forward(), hit,
                                             engine::Physics::kInfinity, layer::EnvironmentMask)) {
            // Zeroed first because a velocity change adds to what is there. Arriving at speed 20,
            // it leaves at 20 * 2 = 40 along the mirrored direction.
            body->SetVelocity(engine::Vector3::zero());
            body->AddForce(engine::Vector3::Reflect(v.normalized(), hit.normal) * v.magnitude() * kBounceGain,
                           engine::ForceMode::VelocityChange);
        }
        if (engine::GameObject* s = combat::Spawn(ineffectiveSound, transform()->position(), engine::Quaternion::identity()))
            if (auto* aud = s->GetComponent<engine::AudioSource>()) aud->volume = kBounceVolume;
        return;
    }
    // Set before the blast spawns, so a further contact before the object is gone cannot set off a
    // second one.
    exploded = true;
    if (engine::GameObject* fx = combat::Spawn(explosion, transform()->position(), engine::Quaternion::identity()))
        for (Explosion* e : fx->GetComponentsInChildren<Explosion>(true)) {
            e->hitterWeapon = hitterWeapon;
            if (enemy) e->enemy = true;
        }
    if (!layer::IsEnvironment(other->layer())) combat::HitStop(kBlastHitStop);
    engine::Destroy(gameObject());
}

void Grenade::Describe(engine::Schema<Grenade>& s) {
    s.field("explosion", &Grenade::explosion)
        .field("hitterWeapon", &Grenade::hitterWeapon)
        .field("enemy", &Grenade::enemy)
        .field("exploded", &Grenade::exploded)
        .field("rb", &Grenade::rb)
        .field("ineffectiveSound", &Grenade::ineffectiveSound);
}

ENGINE_REGISTER(Grenade);

}  // namespace game
