// The coin's life (armed, resting, retired) and its ricochet: the order of preference of
// its targets, the damage and bonuses it deals itself, and the hand-off to a beam copy.
#include "combat/Coin.h"
#include <limits>
#include "combat/Breakable.h"
#include "combat/Glass.h"
#include "combat/GoreZone.h"
#include "combat/RemoveOnImpact.h"
#include "combat/ShotRewards.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "weapons/RevolverBeam.h"
#include "world/Names.h"

namespace game {

namespace {
// Runs a coin from throw to removal on named timers. Start switches the colliders off and sets two
// timers, one to arm the coin and one to retire it. A beam's hit on an armed coin marks it shot
// and schedules the ricochet, which picks a target and then either draws a line and hits by itself
// or re-aims the stored beam copy. A shot coin is switched off and left to a collector object,
// while an unshot one becomes a dull prop that removes itself.
constexpr float kLifetime = 5;         // s before an untouched coin is retired
constexpr float kArmDelay = 0.1f;      // s after the throw before beams can bounce off it
constexpr float kReflectDelay = 0.1f;  // s between the hit and the ricochet
constexpr float kRestSpeed = 1;        // units per second: slower counts as lying still
constexpr float kRestDrain = 10;       // rest countdown per second: about 0.1 s at rest
constexpr float kLineMargin = 0.5f;    // a line is clear if nothing blocks it this short of the aim
constexpr float kEnemyPush = 10000;
constexpr float kRandomReach = 1000;   // a random ricochet that meets nothing
constexpr float kDullLife = 5;         // s a retired coin lies about
constexpr float kCollectorLife = 10;   // s a shot coin is kept, switched off
constexpr float kPowerPitchStart = 2;  // power above which the ricochet rings higher
// Power 3 gives a pitch of (3 - 2) / 5 + 1 = 1.2, and power 7 gives 2.
constexpr float kPowerPitchStep = 5;
constexpr float kAltBeamDamagePerPower = 0.5f;
constexpr int kRicoshotPoints = 50;
constexpr int kQuickDrawPoints = 50;

// Up to power 2 the sources keep the pitch of their template. Above that the pitch is replaced,
// not multiplied. A null object is accepted, so the result of Instantiate can be passed straight
// in.
void PitchByPower(engine::GameObject* go, float power) {
    if (!go || power <= kPowerPitchStart) return;
    for (auto* src : go->GetComponentsInChildren<engine::AudioSource>(true))
        src->pitch = (power - kPowerPitchStart) / kPowerPitchStep + 1;
}

bool IsGlassTag(const engine::GameObject* go) {
    return go && (go->CompareTag(tag::Glass) || go->CompareTag(tag::GlassFloor));
}
}  // namespace

void Coin::Start() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    // Start builds the list afresh, and StartCheckingSpeed later enables exactly the colliders
    // gathered here.
    cols.clear();
    for (engine::Collider* c : GetComponentsInChildren<engine::Collider>(true)) {
        cols.emplace_back(c);
        c->SetEnabled(false);  // the throw must clear the player's own body first
    }
    // Both timers start together: the coin is armed at 0.1 s and retired at 5 s if nothing ends it
    // sooner.
    Invoke("GetDeleted", kLifetime);
    Invoke("StartCheckingSpeed", kArmDelay);
}

// Unless shot: a coin lying still for a moment is spent.
void Coin::Update() {
    if (shot) return;
    if (checkingSpeed && rb && rb->velocity().magnitude() < kRestSpeed) {
        // At 0.02 s a frame this takes 0.2 off the 1 that was left, so the coin is spent after
        // about five frames at rest.
        timeToDelete -= kRestDrain * engine::Time::deltaTime;
        if (timeToDelete <= 0) GetDeleted();
    } else {
        // One frame at speed 1 or more refills the countdown, so the slow frames must follow each
        // other without a break. It also stays full until the coin is armed.
        timeToDelete = 1;
    }
}

// Level geometry stops a coin: it stays where it fell, with the room's gore.
void Coin::OnCollisionEnter(const engine::Collision& c) {
    // Contacts with anything but level geometry leave the coin flying.
    if (!c.gameObject || !layer::IsEnvironment(c.gameObject->layer())) return;
    if (GoreZone* gz = c.gameObject->GetComponentInParent<GoreZone>(true); gz && gz->goreZone)
        transform()->SetParent(gz->goreZone.get(), true);
    GetDeleted();
}

// Arms the coin. The colliders let a beam meet it, and the flag makes DelayedReflectRevolver
// accept the hit and Update watch for rest.
void Coin::StartCheckingSpeed() {
    for (auto& c : cols)
        if (c) c->SetEnabled(true);
    checkingSpeed = true;
}

void Coin::DelayedReflectRevolver(engine::Vector3 hitp, engine::GameObject* beam) {
    if (!checkingSpeed || shot) return;
    // Holds the coin still for the 0.1 s before the ricochet, so the lines start from where it was
    // struck.
    if (rb) rb->SetKinematic(true);
    // Set now and not in ReflectRevolver: during the delay a second beam is refused, Update stops
    // counting and other coins pass this one over.
    shot = true;
    hitPoint = hitp;
    altBeam = beam;
    Invoke("ReflectRevolver", kReflectDelay);
}

// The zero vector stands for no hit point, in which case the line starts at the coin itself.
engine::Vector3 Coin::LineStart() const {
    return hitPoint == engine::Vector3::zero() ? transform()->position() : hitPoint;
}

// The ray stops 0.5 short so that the target's own surface does not count as an obstacle: for an
// aim 10 units away only the first 9.5 are tested. Only layers in lmask can block.
bool Coin::LineClear(engine::Vector3 aim, float distance) const {
    const engine::Vector3 from = transform()->position();
    return !engine::Physics::Raycast(from, (aim - from).normalized(), distance - kLineMargin, lmask);
}

// Picks the closest unshot coin with a clear line, or null. A closer coin behind a wall does not
// change best, so one at 4 units out of sight loses to one at 7 in view.
Coin* Coin::NearestCoin() const {
    const auto coins = engine::FindObjectsOfType<Coin>();
    // This coin is normally in the list itself, so a single entry means there is no other.
    if (coins.size() <= 1) return nullptr;
    const engine::Vector3 here = transform()->position();
    Coin* best = nullptr;
    float bestSqr = std::numeric_limits<float>::infinity();
    for (Coin* other : coins) {
        if (other == this || other->shot) continue;
        const engine::Vector3 there = other->transform()->position();
        const float sqr = (there - here).sqrMagnitude();
        // Distance is compared first, so a ray is cast only for a coin that would beat the best so
        // far. On a tie the earlier one stays.
        if (sqr >= bestSqr || !LineClear(there, std::sqrt(sqr))) continue;
        best = other;
        bestSqr = sqr;
    }
    return best;
}

// The nearest live enemy in view; aim is set to its weak point, else its first hit collider.
engine::GameObject* Coin::NearestEnemy(engine::GameObject*& aim) {
    const engine::Vector3 here = transform()->position();
    engine::GameObject* best = nullptr;
    float bestSqr = std::numeric_limits<float>::infinity();
    for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(tag::Enemy)) {
        auto* id = go->GetComponent<EnemyIdentifier>();
        if (!id || id->dead) continue;
        engine::GameObject* point = id->weakPoint.get();
        if (!point)
            if (auto* link = go->GetComponentInChildren<EnemyIdentifierIdentifier>()) point = link->gameObject();
        // An enemy with neither a weak point nor a hit collider object offers nothing to aim at.
        if (!point) continue;
        // Enemies are ranked by the distance to their root object, but the line of sight below is
        // tested to the aim point.
        const float sqr = (go->transform()->position() - here).sqrMagnitude();
        if (sqr >= bestSqr) continue;
        const engine::Vector3 target = point->transform()->position();
        if (!LineClear(target, engine::Vector3::Distance(here, target))) continue;
        best = go;
        bestSqr = sqr;
        // aim and eid are written only for an accepted candidate, so both belong to the enemy
        // returned. HitEnemyItself relies on eid being set here.
        aim = point;
        eid = id;
    }
    return best;
}

// Finds the closest unbroken glass in view. pane receives the tagged object, which can be a parent
// of the one holding the Glass, and stays untouched when nothing is found.
Glass* Coin::NearestGlass(engine::GameObject*& pane) const {
    const engine::Vector3 here = transform()->position();
    Glass* best = nullptr;
    float bestSqr = std::numeric_limits<float>::infinity();
    for (const char* t : {tag::Glass, tag::GlassFloor})
        for (engine::GameObject* go : engine::GameObject::FindGameObjectsWithTag(t)) {
            Glass* glass = go->GetComponentInChildren<Glass>();
            if (!glass || glass->broken) continue;
            const engine::Vector3 there = go->transform()->position();
            const float sqr = (there - here).sqrMagnitude();
            if (sqr >= bestSqr) continue;
            engine::RaycastHit block;
            const float reach = std::sqrt(sqr) - kLineMargin;
            // LineClear is not used because glass must not block glass: a wide pane can be met
            // well before its centre, and another pane may stand in between. Other obstacles rule
            // the pane out.
            if (engine::Physics::Raycast(here, (there - here).normalized(), block, reach, lmask) &&
                !IsGlassTag(block.gameObject()))
                continue;
            best = glass;
            bestSqr = sqr;
            pane = go;
        }
    return best;
}

// Draws a line between two world points and raises its sound with power. Null when no template is
// set.
engine::GameObject* Coin::DrawRefBeam(engine::Vector3 from, engine::Vector3 to) {
    if (!refBeam) return nullptr;
    engine::GameObject* line = engine::Instantiate(refBeam.get(), from, engine::Quaternion::identity());
    if (!line) return nullptr;
    if (auto* lr = line->GetComponent<engine::LineRenderer>()) {
        // The points are world positions, so the line must not add its own transform to them.
        lr->useWorldSpace = true;
        lr->SetPositions({from, to});
    }
    PitchByPower(line, power);
    return line;
}

// The ricochet: another coin, else an enemy, else glass, else anywhere.
void Coin::ReflectRevolver() {
    // Off before any line is cast or the beam restarts from the coin's position, so neither can
    // meet the coin's own sphere.
    if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetEnabled(false);
    const engine::Vector3 start = LineStart();
    engine::GameObject* beam = altBeam.get();

    engine::GameObject* target = nullptr;
    engine::GameObject* aim = nullptr;
    bool toCoin = false;
    if (Coin* next = NearestCoin()) {
        toCoin = true;
        target = aim = next->gameObject();
        // Each hop passes on its power plus one: from a first coin at 1, the second has 2 and the
        // third 3, and the last one's power sets the damage.
        next->power = power + 1;
        if (quickDraw) next->quickDraw = true;
        // Without a beam copy this coin must trigger the next one itself, which adds another 0.1 s
        // to the chain. With a copy, the beam is sent to the next coin instead.
        if (!beam) {
            next->DelayedReflectRevolver(next->transform()->position(), nullptr);
            DrawRefBeam(start, next->transform()->position());
        }
    } else if ((target = NearestEnemy(aim))) {
        if (!beam) {
            DrawRefBeam(start, aim->transform()->position());
            HitEnemyItself(aim);
        }
    } else if (Glass* glass = NearestGlass(target)) {
        // target was null after the enemy search, so it is set here only if a pane was found. If
        // none was, it stays null and HandBeamOn takes a random direction.
        aim = target;
        if (!beam) {
            glass->Shatter();
            DrawRefBeam(start, target->transform()->position());
        }
    } else if (!beam) {
        // Normalized to unit length, so a miss ends exactly 1000 units away.
        const engine::Vector3 dir = engine::Random::insideUnitSphere().normalized();
        engine::RaycastHit hit;
        const engine::Vector3 end = engine::Physics::Raycast(start, dir, hit, engine::Physics::kInfinity, lmask)
                                        ? hit.point
                                        : start + dir * kRandomReach;
        DrawRefBeam(start, end);
    }
    if (beam) HandBeamOn(target, aim, toCoin);

    gameObject()->SetActive(false);
    // The collector needs an object of its own, because the coin's has just been switched off.
    engine::GameObject* keeper = engine::GameObject::Create("Coin Collector");
    keeper->AddComponent<CoinCollector>()->coin = gameObject();
    // The lifetime timer from Start must not retire a coin that the collector now holds.
    CancelInvoke("GetDeleted");
}

// The coin's own ricochet into an enemy: at its weak point, or at its first hit collider.
void Coin::HitEnemyItself(engine::GameObject* aim) {
    EnemyIdentifier* enemy = eid.get();
    if (!enemy) return;
    const engine::Vector3 here = transform()->position();
    AddCameraStyle(kRicoshotPoints, "<color=cyan>RICOSHOT</color>");
    // A weak point decides the outcome alone. One that is a hit collider takes damage equal to
    // power, one holding a Breakable is broken, and one that is neither earns only the style
    // points.
    if (engine::GameObject* weak = enemy->weakPoint.get()) {
        if (weak->GetComponent<EnemyIdentifierIdentifier>()) {
            if (quickDraw) AddCameraStyle(kQuickDrawPoints, "<color=cyan>QUICKDRAW</color>");
            enemy->hitter = "revolver";
            AddHitterWeapon(*enemy, "revolver1");
            const engine::Vector3 at = weak->transform()->position();
            enemy->DeliverDamage(weak, (here - at).normalized() * kEnemyPush, at, power, false, 1);
        } else if (Breakable* breakable = weak->GetComponentInChildren<Breakable>()) {
            if (breakable->precisionOnly) Interruption();
            breakable->Break();
        }
        return;
    }
    enemy->hitter = "revolver";
    const engine::Vector3 push = (aim->transform()->position() - here).normalized() * kEnemyPush;
    enemy->DeliverDamage(aim, push, hitPoint, power, false, 1);
}

// The hitting beam's inactive copy goes on from the coin and does the hits itself.
void Coin::HandBeamOn(engine::GameObject* target, engine::GameObject* aim, bool toCoin) {
    // Called only when ReflectRevolver found a beam copy, so the object is not null here.
    engine::GameObject* beamObj = altBeam.get();
    auto* beam = beamObj->GetComponent<RevolverBeam>();
    // No line is drawn on this path, so the pitched ricochet sound is spawned separately.
    if (coinHitSound)
        PitchByPower(engine::Instantiate(coinHitSound.get(), transform()->position(), engine::Quaternion::identity()),
                     power);
    // Moved before it is turned, since LookAt works out the direction from the current position.
    beamObj->transform()->SetPosition(transform()->position());
    // A coin target is never searched for an enemy, so it gets no style points or hitter and is
    // only aimed at below.
    EnemyIdentifier* enemy = target && !toCoin ? target->GetComponent<EnemyIdentifier>() : nullptr;
    if (enemy && aim) {
        beamObj->transform()->LookAt(aim->transform()->position());
        AddCameraStyle(kRicoshotPoints, "<color=cyan>RICOSHOT</color>");
        if (quickDraw) AddCameraStyle(kQuickDrawPoints, "<color=cyan>QUICKDRAW</color>");
        if (beam && beam->beamType == BeamType::Railgun) {
            enemy->hitter = "railcannon";
            AddHitterWeapon(*enemy, "railcannon0");
        } else if (beam) {
            enemy->hitter = "revolver";
            AddHitterWeapon(*enemy, beam->hitAmount > 1 ? "revolver0" : "revolver1");
        }
    } else if (target) {
        beamObj->transform()->LookAt(target->transform()->position());
    } else {
        beamObj->transform()->SetForward(engine::Random::insideUnitSphere().normalized());
    }
    // Power 3 adds 1.5 damage. On the way to another coin nothing is added, because that coin
    // already carries the raised power and would count it again.
    if (beam && !toCoin) beam->damage += power * kAltBeamDamagePerPower;
    // Comes last: once active the beam does its hits, so its pose, its damage and the enemy's
    // hitter must already be set.
    beamObj->SetActive(true);
}

void Coin::GetDeleted() {
    // An inactive coin retires without the break effect.
    if (gameObject()->activeInHierarchy() && coinBreak)
        engine::Instantiate(coinBreak.get(), transform()->position(), engine::Quaternion::identity());
    if (uselessMaterial)
        if (auto* mr = GetComponentInChildren<engine::MeshRenderer>(true)) mr->SetSharedMaterial(uselessMaterial);
    Retire();
}

// What makes a spent coin a dull prop: no sounds, no trail, no coin collider, gone in 5 s.
void Coin::Retire() {
    if (auto* aud = GetComponent<engine::AudioSource>()) engine::Destroy(aud);
    // Only the first child is searched for a second sound source.
    if (transform()->childCount() > 0)
        if (auto* aud = transform()->GetChild(0)->gameObject()->GetComponent<engine::AudioSource>())
            engine::Destroy(aud);
    if (auto* trail = GetComponent<engine::TrailRenderer>()) engine::Destroy(trail);
    if (auto* sphere = GetComponent<engine::SphereCollider>()) engine::Destroy(sphere);
    // The removal timer sits on a separate component because the coin component is destroyed below
    // while its object lives on.
    gameObject()->AddComponent<RemoveOnTime>()->time = kDullLife;
    // Without a name this drops all pending calls, so neither the arming nor a ricochet can run on
    // a retired coin.
    CancelInvoke();
    engine::Destroy(this);
}

void Coin::Describe(engine::Schema<Coin>& s) {
    // The ops carry the names that Invoke uses above. Renaming a method means changing its string
    // in both places.
    s.field("power", &Coin::power)
        .field("quickDraw", &Coin::quickDraw)
        .field("lmask", &Coin::lmask)
        .field("refBeam", &Coin::refBeam)
        .field("coinBreak", &Coin::coinBreak)
        .field("uselessMaterial", &Coin::uselessMaterial)
        .field("coinHitSound", &Coin::coinHitSound)
        .field("checkingSpeed", &Coin::checkingSpeed)
        .field("timeToDelete", &Coin::timeToDelete)
        .field("shot", &Coin::shot)
        .field("hitPoint", &Coin::hitPoint)
        .op("ReflectRevolver", &Coin::ReflectRevolver)
        .op("GetDeleted", &Coin::GetDeleted)
        .op("StartCheckingSpeed", &Coin::StartCheckingSpeed);
}

ENGINE_REGISTER(Coin);

void CoinCollector::Start() { Invoke("Removal", kCollectorLife); }

void CoinCollector::Removal() {
    // The coin may already have been destroyed by something else. The collector's object is
    // removed in either case.
    if (coin) engine::Destroy(coin.get());
    engine::Destroy(gameObject());
}

void CoinCollector::Describe(engine::Schema<CoinCollector>& s) {
    s.field("coin", &CoinCollector::coin).op("Removal", &CoinCollector::Removal);
}

ENGINE_REGISTER(CoinCollector);

void CoinActivated::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(tag::Coin)) return;
    for (auto& go : toActivate)
        if (go) go->SetActive(true);
    // Switching off its own collider is what limits the trigger to the first coin.
    if (auto* own = GetComponent<engine::Collider>()) own->SetEnabled(false);
}

void CoinActivated::Describe(engine::Schema<CoinActivated>& s) { s.field("toActivate", &CoinActivated::toActivate); }

ENGINE_REGISTER(CoinActivated);

}  // namespace game
