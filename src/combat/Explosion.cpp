// Explosion growth, fading and contacts: the player, enemies once each, props, loose bodies
// and projectiles.
#include "combat/Explosion.h"
#include <algorithm>
#include "combat/Breakable.h"
#include "combat/Combat.h"
#include "combat/Flammable.h"
#include "combat/Glass.h"
#include "combat/Projectile.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "world/Names.h"

namespace game {

namespace {
// Grows a sphere step by step and applies the blast to what it meets. Start sets up the shake,
// light and chunks; FixedUpdate then enlarges the blast, weakens it past half size, checks the
// player by distance and fades it past full size until it is destroyed. Contacts arrive in
// OnTriggerEnter, which tests the line of fire and passes the target to the player, enemy or prop
// handler. hitColliders is shared by these steps and keeps a target from being hit again, and the
// harmless flag ends all contacts.
constexpr float kGrowthPerStep = 0.05f;     // scale and light range per step, times speed
constexpr float kFadeAlphaPerStep = 0.02f;  // fully gone 50 steps (1 s) after it fades
constexpr float kFadeLightPerStep = 0.65f;
constexpr float kFadeSlowdown = 0.25f;
constexpr float kHalfDamageDivisor = 1.5f;
constexpr float kNearShake = 1.5f, kFarShakeReach = 85;
constexpr int kChunksMin = 24, kChunksMaxExclusive = 30;
constexpr float kChunkForce = 1000;
constexpr float kRayLift = 0.1f;            // the line of fire starts just above the centre
constexpr float kPlayerLaunch = 200;
constexpr float kCentreSpot = 0.25f;        // inside this on x and z the player is launched straight up
constexpr float kLiveEnemyForce = 50000, kDeadEnemyForce = 5000;
constexpr float kPropHeat = 4;
constexpr const char* kColor = "_Color";
constexpr const char* kSimpleExplosions = "SimExp";
}  // namespace

// The sideways push weakens in a straight line with distance and is zero from kExplosionPushReach
// outwards, while the upward part is constant. A body straight above the centre has no x or z
// share and is only lifted.
engine::Vector3 ExplosionPush(engine::Vector3 offset) {
    const engine::Vector3 n = offset.normalized();
    const float reach = engine::Mathf::Max(kExplosionPushReach - offset.magnitude(), 0.0f);
    return {n.x * reach * kExplosionPushPerMetre, kExplosionPushUp, n.z * reach * kExplosionPushPerMetre};
}

void Explosion::Start() {
    if (engine::GameObject* cam = engine::GameObject::FindWithTag(tag::MainCamera)) {
        const float d = engine::Vector3::Distance(cam->transform()->position(), transform()->position());
        // Within three times maxSize the shake is a fixed 1.5. Beyond that it falls off to zero at
        // 85 units: with maxSize 8 and a distance of 52.5 the bracket is -0.5 * 1.5 + 1.5 = 0.75,
        // and 8 * 0.75 / 6 gives 1.
        if (d < 3 * maxSize) combat::Shake(kNearShake);
        else if (d < kFarShakeReach) combat::Shake(maxSize * ((((d - 20) / -65) * 1.5f + 1.5f) / 6));
    }
    if (!scol) scol = GetComponent<engine::SphereCollider>();
    if (scol) scol->SetEnabled(true);
    // At speed 0 the blast would never grow, so it would never reach the fade that destroys it.
    if (speed == 0) speed = 1;
    if (!light) light = GetComponentInChildren<engine::Light>(true);
    if (!mr) mr = GetComponent<engine::MeshRenderer>();
    // The player's setting can only lower the quality. A template marked lowQuality stays so.
    if (engine::Prefs::GetInt(kSimpleExplosions, 0) == 1) lowQuality = true;
    if (!lowQuality) {
        if (light) light->SetEnabled(true);
        if (explosionChunk) MakeChunks();
    } else if (light) {
        light->SetEnabled(false);
    }
}

void Explosion::MakeChunks() {
    // The limit is drawn again on each pass, so the count falls between 24 and 29 and leans
    // towards the low end.
    for (int made = 0; made < engine::Random::Range(kChunksMin, kChunksMaxExclusive); ++made) {
        engine::GameObject* chunk =
            engine::Instantiate(explosionChunk.get(), transform()->position(), engine::Random::rotation());
        if (auto* body = chunk ? chunk->GetComponent<engine::Rigidbody>() : nullptr)
            body->AddForce(engine::Vector3(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                                           engine::Random::Range(-1.0f, 1.0f)) * kChunkForce);
    }
}

// World radius from the x scale alone, so the blast is taken to be uniform. Scale 4 with a
// collider radius of 0.5 gives 2; without a collider 0.5 is assumed.
float Explosion::Radius() const {
    return transform()->lossyScale().x * (scol ? scol->radius() : 0.5f);
}

void Explosion::FixedUpdate() {
    // At speed 1 the local scale gains 0.05 a step, or 2.5 over 50 steps. Growth goes on during
    // the fade, at the reduced speed.
    transform()->SetLocalScale(transform()->localScale() + engine::Vector3::one() * kGrowthPerStep * speed);
    if (light) light->range += speed * kGrowthPerStep;
    const float r = Radius();
    // Fade must run only once, because each call would cut speed to a quarter again.
    if (!fading && r > maxSize) Fade();
    // Happens once, and before ReachPlayer, so a contact in this step already has the lower
    // damage: 35 / 1.5 rounds to 23.
    if (!halved && r > maxSize / 2) {
        halved = true;
        damage = engine::Mathf::RoundToInt(static_cast<float>(damage) / kHalfDamageDivisor);
    }
    ReachPlayer();
    if (!fading) return;
    materialColor.a -= kFadeAlphaPerStep;
    if (light) light->intensity -= kFadeLightPerStep;
    if (mr)
        if (auto m = mr->material()) m->SetColor(kColor, materialColor);
    // The colour's starting alpha sets the length of the fade: from 0.5 it takes about 25 steps.
    if (materialColor.a <= 0) engine::Destroy(gameObject());
}

// The player's capsule rides in his body with its trigger children, which can answer for it
// in the blast's contacts; the capsule is therefore also met by distance, once.
void Explosion::ReachPlayer() {
    if (harmless) return;
    NewMovement* player = combat::Player();
    auto* capsule = player ? player->GetComponent<engine::CapsuleCollider>() : nullptr;
    if (!capsule || !capsule->enabled()) return;
    const engine::Vector3 c = transform()->position();
    // Runs on each step while the capsule is in range. The capsule enters hitColliders only when
    // HitPlayer is reached, so a player behind cover is tested again and can still be hit on
    // leaving it.
    if (engine::Vector3::Distance(capsule->ClosestPoint(c), c) <= Radius()) OnTriggerEnter(*capsule);
}

void Explosion::Fade() {
    // From here on OnTriggerEnter and ReachPlayer return at once, so the blast can hurt only until
    // its radius passes maxSize.
    harmless = true;
    // Opaque white stands in when there is no material or no colour property, so the alpha still
    // counts down and the object is still destroyed.
    materialColor = engine::Color::white();
    if (mr)
        if (auto m = mr->sharedMaterial(); m && m->HasProperty(kColor)) materialColor = m->GetColor(kColor);
    fading = true;
    speed *= kFadeSlowdown;
}

// True when nothing solid stands between the centre and the other's position, or when the first
// thing met is the other object itself. Targets on the EnemySolid layer count as reachable even
// behind an obstacle. blocker is the first collider met, or null if there was none.
bool Explosion::LineOfFire(engine::Collider& other, engine::Collider*& blocker) const {
    const engine::Vector3 from = transform()->position() + engine::Vector3::up() * kRayLift;
    const engine::Vector3 to = other.transform()->position() - from;
    engine::RaycastHit hit;
    blocker = nullptr;
    if (!engine::Physics::Raycast(from, to.normalized(), hit, to.magnitude(), lmask.value,
                                  engine::QueryTriggerInteraction::Ignore))
        return true;
    blocker = hit.collider.get();
    return hit.gameObject() == other.gameObject() || other.gameObject()->layer() == layer::EnemySolid;
}

void Explosion::OnTriggerEnter(engine::Collider& other) {
    if (harmless) return;
    engine::GameObject* go = other.gameObject();
    // Of the volumes it grows over only shots matter; sensing spheres and zones take nothing.
    if (other.isTrigger() && go->layer() != layer::Projectile) return;
    // Both tests come before LineOfFire because they are cheaper than a ray.
    if (!combat::Holds(hitColliders, &other) && !SpentOn(other)) {
        engine::Collider* blocker = nullptr;
        if (LineOfFire(other, blocker)) {
            // The player is checked first. The enemy branch also requires EnemyOf to find an
            // owner, which HitEnemy relies on, and anything else is treated as a prop.
            if (go->CompareTag(tag::Player)) HitPlayer(other);
            else if ((go->layer() == layer::Limb || go->layer() == layer::EnemySolid) &&
                     EnemyIdentifierIdentifier::EnemyOf(go))
                HitEnemy(other);
            else HitProp(other);
        } else if (auto* breakable = go->GetComponent<Breakable>(); breakable && blocker == &other) {
            breakable->Break();
        } else if (auto* glass = go->GetComponent<Glass>()) {
            // Glass shatters even when something blocks the line of fire.
            glass->Shatter();
        }
    }
    // The push depends neither on the line of fire nor on the hit list, so a covered body is still
    // moved.
    if (!go->CompareTag(tag::Player)) Push(other);
    if (go->layer() == layer::Projectile)
        if (auto* shot = go->GetComponent<Projectile>()) {
            // Twice the shot's position minus the centre is the mirrored point beyond the shot.
            // With the centre at x = 1 and the shot at x = 3 it looks at x = 5, straight away from
            // the blast.
            shot->transform()->LookAt(shot->transform()->position() * 2 - transform()->position());
            shot->friendly = true;
        }
}

// A blast grows over every limb of a crowd, but a live enemy takes it once: the further limbs
// of one already hit can change nothing, so no line of fire is cast for them.
bool Explosion::SpentOn(engine::Collider& other) const {
    engine::GameObject* go = other.gameObject();
    if (go->CompareTag(tag::Player) || (go->layer() != layer::Limb && go->layer() != layer::EnemySolid)) return false;
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(go);
    // Corpses take damage limb by limb, and a limb with a Breakable or Glass may still react, so
    // these are never skipped.
    if (!eid || eid->dead || go->GetComponent<Breakable>() || go->GetComponent<Glass>()) return false;
    auto* root = eid->GetComponent<engine::Collider>();
    // Without a root collider HitEnemy would do nothing, so such an enemy counts as spent from the
    // start.
    return !root || combat::Holds(hitColliders, root);
}

void Explosion::HitPlayer(engine::Collider& other) {
    // Recorded before the checks below, so a player who is safe from this blast is not tested
    // again on later steps.
    hitColliders.emplace_back(&other);
    if (safeForPlayer) return;
    NewMovement* player = combat::PlayerOf(other.gameObject());
    if (!player) return;
    // A blast without damage still launches the player.
    if (damage > 0) player->GetHurt(damage, true, enemy ? 1.0f : 0.0f, true, false);
    const engine::Vector3 c = transform()->position(), p = player->transform()->position();
    const bool underneath = engine::Mathf::Abs(p.x - c.x) < kCentreSpot && engine::Mathf::Abs(p.z - c.z) < kCentreSpot;
    // Launching from the player's own position replaces the centre when the two nearly line up: an
    // offset of 0.1 on x and 0.2 on z is under 0.25 on both.
    player->Launch(underneath ? p : c, kPlayerLaunch, maxSize);
}

// Each live enemy is hit once, through its root collider; each limb of a corpse once.
void Explosion::HitEnemy(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(go);
    // Damage 35 is delivered to an enemy as 3.5.
    const float share = static_cast<float>(damage) / 10;
    if (!eid->dead) {
        auto* root = eid->GetComponent<engine::Collider>();
        // Listing the root is what makes SpentOn skip the other limbs. A repeated hit also leaves
        // before the ignition below.
        if (!root || !combat::FirstHit(hitColliders, root)) return;
        // A Spider is recorded as hit but takes no damage or push. It can still be set on fire.
        if (eid->type != EnemyType::Spider) {
            eid->hitter = friendlyFire ? "ffexplosion" : enemy ? "enemy" : "explosion";
            if (!hitterWeapon.empty() && std::find(eid->hitterWeapons.begin(), eid->hitterWeapons.end(),
                                                   hitterWeapon) == eid->hitterWeapons.end())
                eid->hitterWeapons.push_back(hitterWeapon);
            engine::Vector3 d = (go->transform()->position() - transform()->position()).normalized();
            // Tilts the push upwards: a y of 0.2 becomes 0.7, and one of 0.8 becomes 1. The vector
            // is not normalized again, so the lift adds to the force.
            if (d.y <= 0.5f) d.y += 0.5f;
            else if (d.y < 1) d.y = 1;
            // A blast with no damage still registers on a Drone but does not move it.
            const bool noPush = eid->type == EnemyType::Drone && damage == 0;
            eid->DeliverDamage(go, noPush ? engine::Vector3::zero() : d * kLiveEnemyForce, go->transform()->position(),
                               share, false, 0);
        }
    } else {
        // The limb's own collider is listed, not the root, so the other limbs of the corpse can
        // still be hit.
        hitColliders.emplace_back(&other);
        eid->hitter = enemy ? "enemy" : "explosion";
        if (!hitterWeapon.empty() && std::find(eid->hitterWeapons.begin(), eid->hitterWeapons.end(),
                                               hitterWeapon) == eid->hitterWeapons.end())
            eid->hitterWeapons.push_back(hitterWeapon);
        const engine::Vector3 d = (go->transform()->position() - transform()->position()).normalized();
        eid->DeliverDamage(go, d * kDeadEnemyForce, go->transform()->position(), enemyDamageMultiplier * share, false, 0);
    }
    // The burn uses whole-number division: damage 35 gives 3, and anything below 10 gives 0.
    if (ignite)
        if (auto* fire = eid->GetComponentInChildren<Flammable>(true)) fire->Burn(static_cast<float>(damage / 10));
}

// Applies the first match only, so a breakable prop is not also set on fire. Nothing is added to
// hitColliders; a second contact with a breakable ends at its own broken flag.
void Explosion::HitProp(engine::Collider& other) {
    engine::GameObject* go = other.gameObject();
    if (auto* breakable = go->GetComponent<Breakable>()) breakable->Break();
    else if (auto* glass = go->GetComponent<Glass>()) glass->Shatter();
    else if (ignite)
        if (auto* fire = go->GetComponent<Flammable>()) fire->Burn(kPropHeat);
}

void Explosion::Push(engine::Collider& other) {
    // The player's own triggers ride on his body: he is launched through Launch alone.
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body || body->gameObject()->CompareTag(tag::Player)) return;
    // Not written into the hit list, so pushing an enemy's body never stands for having hit it.
    if (body->isKinematic()) return;
    // Applied on each contact, so a body with several colliders is pushed once for each that the
    // blast meets.
    body->AddForce(ExplosionPush(other.transform()->position() - transform()->position()));
}

void Explosion::Describe(engine::Schema<Explosion>& s) {
    // The growth state kept in fading, halved and hitColliders is not registered here.
    s.field("damage", &Explosion::damage)
        .field("maxSize", &Explosion::maxSize)
        .field("speed", &Explosion::speed)
        .field("enemy", &Explosion::enemy)
        .field("friendlyFire", &Explosion::friendlyFire)
        .field("safeForPlayer", &Explosion::safeForPlayer)
        .field("ignite", &Explosion::ignite)
        .field("enemyDamageMultiplier", &Explosion::enemyDamageMultiplier)
        .field("hitterWeapon", &Explosion::hitterWeapon)
        .field("lmask", &Explosion::lmask)
        .field("explosionChunk", &Explosion::explosionChunk)
        .field("lowQuality", &Explosion::lowQuality)
        .field("harmless", &Explosion::harmless)
        .field("scol", &Explosion::scol)
        .field("light", &Explosion::light)
        .op("Fade", &Explosion::Fade)
        .op("BecomeHarmless", &Explosion::BecomeHarmless);
}

ENGINE_REGISTER(Explosion);

}  // namespace game
