// The hitscan beam: the cast, the piercing walk, hit delivery, armour reflection and the fade.
#include "weapons/RevolverBeam.h"
#include <algorithm>
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "combat/Breakable.h"
#include "combat/Coin.h"
#include "combat/Glass.h"
#include "combat/ShotRewards.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "progress/hud/StyleHUD.h"
#include "weapons/GunControl.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kSingleShotRadius = 0.4f;    // a near miss beside a wall still finds the enemy
constexpr float kPierceRadius = 0.6f;
constexpr float kRailPierceRadius = 1.2f;
constexpr float kMissLength = 1000;          // a single shot that meets nothing
constexpr float kPierceMissLength = 999;
constexpr int kUnlimitedHitsPerTarget = 99;
constexpr float kRailShake = 2;
constexpr float kPierceHitShake = 1;
constexpr float kSingleHitShake = 0.5f;
constexpr float kHitStop = 0.05f;            // s of real time per live piercing hit
constexpr float kRevolverLiveStep = 0.05f;   // s between walk steps after a live hit
constexpr float kRailLiveStep = 0.025f;
constexpr float kRailCorpseStep = 0.01f;
constexpr float kHeadShotComboTime = 3;      // s for the next head shot to extend the combo
// A line that starts at width multiplier 1 is gone after 1 / 1.5, about 0.67 s, and Update
// destroys the beam at that moment.
constexpr float kWidthFade = 1.5f;           // line width per second
constexpr float kLightFade = 100;            // muzzle-light intensity per second
constexpr int kQuickDrawPoints = 50;
constexpr int kHeadShotComboPoints = 20;     // per head shot in the combo

bool IsEnemyPart(const engine::GameObject* go) { return go->CompareTag(tag::Enemy) || tag::IsHitZone(go); }

bool IsGlass(const engine::GameObject* go) { return go->CompareTag(tag::Glass) || go->CompareTag(tag::GlassFloor); }

engine::GameObject* MainCamera() { return engine::GameObject::FindWithTag(tag::MainCamera); }
}  // namespace

// Components and masks must be in place before Shoot, because the casts, the shake and the line
// all use them. A fake beam casts nothing and only fades.
void RevolverBeam::Start() {
    started_ = true;
    if (!muzzleLight) muzzleLight = GetComponent<engine::Light>();
    if (!aud) aud = GetComponent<engine::AudioSource>();
    if (!lr) lr = GetComponent<engine::LineRenderer>();
    if (!cc)
        if (engine::GameObject* cam = MainCamera()) cc = cam->GetComponent<CameraController>();
    width_ = lr ? lr->widthMultiplier : 1;
    BuildMasks();
    if (fake)
        fadeOut = true;
    else
        Shoot();
    // Comes after Shoot, so walk steps run inside Start still see 0 and leave a living target
    // after one hit (1 >= 0). Steps resumed later by Invoke see 99 and stay on a target.
    if (maxHitsPerTarget == 0) maxHitsPerTarget = kUnlimitedHitsPerTarget;
}

// Does nothing until the shot sets fadeOut. A piercing walk sets it only when it ends, so the beam
// object outlives the pauses between its steps.
void RevolverBeam::Update() {
    if (!fadeOut) return;
    const float dt = engine::Time::deltaTime;
    width_ -= kWidthFade * dt;
    if (lr) lr->widthMultiplier = engine::Mathf::Max(width_, 0.0f);
    if (muzzleLight) muzzleLight->intensity -= kLightFade * dt;
    if (width_ <= 0) engine::Destroy(gameObject());
}

// After the animators: the barrel is where this frame's picture shows it.
void RevolverBeam::LateUpdate() {
    // The end point comes from the shot, so nothing is redrawn before Start. After that only the
    // start follows the barrel; the end stays where the shot landed.
    if (!muzzle || !started_) return;
    const engine::Vector3 start = cc ? cc->ViewModelPointToWorld(muzzle->position()) : muzzle->position();
    DrawLine(start, lineEnd_);
    if (!noMuzzleflash) PlaceMuzzleFlash(start);
}

void RevolverBeam::BuildMasks() {
    using layer::Bit;
    enemyLayerMask = Bit(layer::Limb) | Bit(layer::EnemySolid);
    pierceLayerMask = Bit(layer::Environment) | Bit(layer::Outdoors) | Bit(layer::ExtraGround);
    // The single shot casts against both groups at once, so whichever is nearer, enemy or level,
    // stops it. The piercing shot keeps them apart to pass through enemies and end at geometry.
    ignoreEnemyTrigger = enemyLayerMask | pierceLayerMask;
}

engine::Vector3 RevolverBeam::StartPoint() const {
    return alternateStartPoint == engine::Vector3::zero() ? transform()->position() : alternateStartPoint;
}

void RevolverBeam::Shoot() {
    // Any hitAmount other than 1 takes the piercing path, the one that counts its hits against
    // hitAmount and maxHitsPerTarget.
    if (hitAmount == 1)
        SingleShot();
    else
        PiercingShot();
}

// The thin ray decides first. The wider sphere looks for an enemy only when that ray ends on the
// Environment layer or meets nothing at all. ExecuteHits runs at most once.
void RevolverBeam::SingleShot() {
    fadeOut = true;
    if (beamType == BeamType::Railgun) Shake(kRailShake);
    const engine::Vector3 origin = transform()->position(), dir = transform()->forward();

    if (engine::Physics::Raycast(origin, dir, hit, engine::Physics::kInfinity, ignoreEnemyTrigger)) {
        engine::GameObject* struck = hit.gameObject();
        bool toCoin = false;
        if (struck && struck->layer() == layer::Environment) {
            // Level geometry right beside an enemy must not swallow a shot that grazes it.
            engine::RaycastHit graze;
            // The sphere travels no farther than the wall: with the wall at 10 units, an enemy at
            // 15 is not reached. When it does find an enemy, the wall itself takes no hit.
            if (engine::Physics::SphereCast(origin, kSingleShotRadius, dir, graze, hit.distance, enemyLayerMask))
                ExecuteHits(graze);
            else
                ExecuteHits(hit);
        } else if (beamType == BeamType::Railgun && struck && struck->CompareTag(tag::Coin)) {
            toCoin = true;
            // The rail shot goes on as a copy that the coin sends, so it skips ExecuteHits, whose
            // coin branch serves revolver beams and which would also end the head shot combo.
            HandToCoin(struck, hit.point);
        } else {
            ExecuteHits(hit);
        }
        // Taken from the thin ray even when a graze took the damage, so the line and the impact
        // effect end on the wall and not on the enemy.
        shotHitPoint = hit.point;
        if (!toCoin && !(struck && struck->CompareTag(tag::Armor))) PlaceHitParticle(shotHitPoint, &hit.normal);
    } else {
        engine::RaycastHit graze;
        // With no wall to limit it, this sweep has unlimited reach and tests enemy layers alone.
        // Here the line does end on the grazed enemy.
        if (engine::Physics::SphereCast(origin, kSingleShotRadius, dir, graze, engine::Physics::kInfinity,
                                        enemyLayerMask)) {
            ExecuteHits(graze);
            shotHitPoint = graze.point;
            engine::GameObject* struck = graze.gameObject();
            if (!(struck && struck->CompareTag(tag::Armor))) PlaceHitParticle(shotHitPoint, &graze.normal);
        } else {
            shotHitPoint = origin + dir * kMissLength;
        }
    }
    DrawLine(StartPoint(), shotHitPoint);
    PlaceMuzzleFlash(StartPoint());
}

void RevolverBeam::PiercingShot() {
    const engine::Vector3 origin = transform()->position(), dir = transform()->forward();
    // Level geometry fixes the shot's length first, and the enemy sweep below is cut to that
    // distance, so targets behind the wall stay out of the list.
    if (engine::Physics::Raycast(origin, dir, hit, engine::Physics::kInfinity, pierceLayerMask)) {
        shotHitPoint = hit.point;
        engine::GameObject* struck = hit.gameObject();
        if (!(struck && struck->CompareTag(tag::Armor))) PlaceHitParticle(shotHitPoint, &hit.normal);
    } else {
        shotHitPoint = origin + dir * kPierceMissLength;
        didntHit = true;
    }
    const float radius = beamType == BeamType::Railgun ? kRailPierceRadius : kPierceRadius;
    allHits = engine::Physics::SphereCastAll(origin, radius, dir, engine::Vector3::Distance(origin, shotHitPoint),
                                             enemyLayerMask);
    // Drawn at full length before the walk, because a walk that meets armour or a coin redraws the
    // line shorter; drawing afterwards would undo that.
    DrawLine(StartPoint(), shotHitPoint);
    PiercingShotOrder();
    PlaceMuzzleFlash(StartPoint());
}

// Builds the walk's list from the enemy sweep plus, at times, the geometry that ended the shot,
// then starts walking. A reflected beam leaves out the plate it came from.
void RevolverBeam::PiercingShotOrder() {
    hitList.clear();
    for (const auto& h : allHits)
        if (!bouncedOff_ || h.collider.get() != bouncedOff_.get()) hitList.emplace_back(h);
    if (!didntHit) {
        if (engine::GameObject* wall = hit.gameObject()) {
            const bool breakableGeometry = layer::IsEnvironment(wall->layer()) && wall->GetComponent<Breakable>();
            // Only geometry that reacts to the shot becomes an entry. A plain wall is left out,
            // which also matters for the last-entry rule in WalkStep: the last enemy part then
            // keeps that place.
            if (breakableGeometry || IsGlass(wall) || wall->CompareTag(tag::Armor)) hitList.emplace_back(hit);
        }
    }
    // Sweep results need not come in order of distance, and the wall was appended last. Sorting
    // makes the walk meet things front to back, so armour or a coin shields what lies behind it.
    std::stable_sort(hitList.begin(), hitList.end());
    PiercingShotCheck();
}

// The entry point Invoke resumes by name; enemiesPierced, currentHits and bodiesPierced carry the
// walk's place from one call to the next.
void RevolverBeam::PiercingShotCheck() { Walk(); }

void RevolverBeam::Walk() {
    for (;;) {
        float delay = 0;
        Step step = WalkStep(delay);
        if (step == Step::Stop) return;
        // A Wait with a delay of 0 carries on in the same call, like Next. Otherwise the walk
        // leaves here and resumes later: a revolver beam that hits a living enemy pauses 0.05 s, a
        // rail beam 0.025 s.
        if (step == Step::Wait && delay > 0) {
            Invoke("PiercingShotCheck", delay);
            return;
        }
    }
}

// Handles the entry at index enemiesPierced. That index moves on only when the entry is finished,
// so a target with hits left is met again on the next step.
RevolverBeam::Step RevolverBeam::WalkStep(float& delay) {
    const int i = enemiesPierced;
    if (i >= static_cast<int>(hitList.size())) {
        enemiesPierced = 0;
        fadeOut = true;
        return Step::Stop;
    }
    const RaycastResult& entry = hitList[i];
    engine::GameObject* obj = entry.transform ? entry.transform->gameObject() : nullptr;
    // An entry can lose its object while the walk waits, for example when an earlier hit destroyed
    // it; it is skipped at no cost.
    if (!obj) {
        ++enemiesPierced;
        return Step::Next;
    }
    const bool lastEntry = i == static_cast<int>(hitList.size()) - 1;

    // Tested before the enemy layers, so a plate on an enemy's layer reflects the shot instead of
    // taking damage. The line is cut at the plate, and the reflected copy carries on from there
    // with the hits that remain.
    if (obj->CompareTag(tag::Armor)) {
        shotHitPoint = entry.rrhit.point;
        DrawLine(StartPoint(), shotHitPoint);
        Reflect(entry.rrhit.point, entry.rrhit.normal, true, entry.rrhit.collider.get());
        SpawnAt(ricochetSound.get(), entry.rrhit.point);
        fadeOut = true;
        return Step::Stop;
    }
    if (obj->CompareTag(tag::Coin)) {
        shotHitPoint = obj->transform()->position();
        DrawLine(StartPoint(), shotHitPoint);
        HandToCoin(obj, entry.rrhit.point);
        fadeOut = true;
        return Step::Stop;
    }

    const bool enemyLayer = obj->layer() == layer::Limb || obj->layer() == layer::EnemySolid;
    // bodiesPierced is the budget across all targets. Once it reaches hitAmount, further enemy
    // parts fall through to the breakable branch below and take no damage, while the walk still
    // goes on to glass and breakables behind them.
    if (enemyLayer && !obj->CompareTag(tag::Breakable) && !obj->CompareTag(tag::Armor) && bodiesPierced < hitAmount) {
        auto* link = obj->GetComponentInParent<EnemyIdentifierIdentifier>();
        if (!link) {
            ++enemiesPierced;
            currentHits = 0;
            return Step::Next;
        }
        // A link that has not started yet has not looked up its enemy; ask it now.
        EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(obj);
        // A part whose link leads to no enemy still gets the hit, but uses none of the budget and
        // causes no pause.
        if (!eid) {
            ExecuteHits(entry.rrhit);
            ++enemiesPierced;
            return Step::Next;
        }
        const bool done = std::any_of(hitEids.begin(), hitEids.end(), [&](const auto& e) { return e.get() == eid; });
        // One enemy can fill several entries, one per collider, and is normally finished after the
        // first. A revolver beam makes an exception for the last entry, so hits left over can
        // still land there.
        if (done && !(beamType == BeamType::Revolver && lastEntry)) {
            ++enemiesPierced;
            currentHits = 0;
            return Step::Next;
        }
        return HitEnemy(entry, eid, lastEntry, delay);
    }

    if (IsGlass(obj)) {
        Glass* glass = obj->GetComponent<Glass>();
        if (glass && !glass->broken) glass->Shatter();
    } else {
        // Glass shatters for either beam type, but other breakables need a rail beam unless they
        // are marked weak.
        BreakBreakable(obj, beamType == BeamType::Railgun);
    }
    ++enemiesPierced;
    return Step::Next;
}

RevolverBeam::Step RevolverBeam::HitEnemy(const RaycastResult& entry, EnemyIdentifier* eid, bool lastEntry,
                                          float& delay) {
    engine::Ref<EnemyIdentifier> enemy(eid);
    // Read before the damage, since this very hit may kill: an enemy that dies from it still
    // counts as a living hit and costs budget.
    const bool wasDead = eid->dead;
    const bool corpseLimb = wasDead && entry.rrhit.gameObject() && entry.rrhit.gameObject()->layer() != layer::EnemySolid;
    const bool revolver = beamType == BeamType::Revolver;
    ExecuteHits(entry.rrhit);

    if (corpseLimb && !(revolver && lastEntry)) {
        // Passing through a corpse costs no hit and no hit-stop.
        if (revolver && enemy) hitEids.push_back(enemy);
        currentHits = 0;
        ++enemiesPierced;
        // The revolver passes a corpse without a pause and has recorded it, so its other limbs are
        // skipped. The rail beam records nothing and strikes each limb in turn, 0.01 s apart.
        delay = revolver ? 0 : kRailCorpseStep;
        return Step::Wait;
    }
    ++currentHits;
    ++bodiesPierced;
    PlaceHitParticle(entry.rrhit.point, nullptr);
    if (cc) cc->HitStop(kHitStop);
    // With maxHitsPerTarget 3 and budget to spare, the same entry is hit on three steps before the
    // index moves on. With 99, hitAmount is usually what ends it: a budget of 3 allows three hits
    // in all.
    if (currentHits >= maxHitsPerTarget) {
        if (enemy) hitEids.push_back(enemy);
        currentHits = 0;
        ++enemiesPierced;
    }
    delay = revolver ? kRevolverLiveStep : kRailLiveStep;
    return Step::Wait;
}

// Delivers one hit to whatever was struck: damage and style for enemies, reflection for armour,
// then breakables and coins for anything that still exists. Both the single shot and the walk come
// through here.
void RevolverBeam::ExecuteHits(const engine::RaycastHit& target) {
    engine::GameObject* obj = target.gameObject();
    if (!obj) return;
    FindSlots();
    engine::Ref<engine::GameObject> struck(obj);

    if (IsEnemyPart(obj)) {
        Shake(hitAmount > 1 ? kPierceHitShake : kSingleHitShake);
        if (EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(obj)) {
            if (!eid->dead && quickDraw)
                if (StyleHUD* style = Style()) style->AddPoints(kQuickDrawPoints, "<color=cyan>QUICKDRAW</color>");
            eid->rhit = target;
            eid->hitter = beamType == BeamType::Revolver  ? "revolver"
                          : beamType == BeamType::Railgun ? "railcannon"
                                                          : "";
            // Records the weapon with its variation, so variation 2 of the revolver is noted as
            // "revolver2".
            AddHitterWeapon(*eid, eid->hitter + std::to_string(gunVariation));
            if (gc) {
                // Only a living head hit by a non-rail beam extends the combo. A body hit or any
                // rail hit ends it, and a dead enemy's head leaves the count as it is.
                if (!eid->dead && obj->CompareTag(tag::Head) && beamType != BeamType::Railgun) {
                    ++gc->headshots;
                    gc->headShotComboTime = kHeadShotComboTime;
                } else if (!obj->CompareTag(tag::Head) || beamType == BeamType::Railgun) {
                    gc->headshots = 0;
                    gc->headShotComboTime = 0;
                }
            }
            const engine::Vector3 push = (obj->transform()->position() - transform()->position()).normalized() *
                                         static_cast<float>(bulletForce);
            eid->DeliverDamage(obj, push, target.point, damage, false, beamType == BeamType::Revolver ? 1.0f : 0.0f);
            // The bonus starts with the second head shot and grows with the count: 2 in a row give
            // 40 points, 3 give 60.
            if (gc && gc->headshots > 1)
                if (StyleHUD* style = Style())
                    style->AddPoints(gc->headshots * kHeadShotComboPoints,
                                     "<color=cyan>HEADSHOT COMBO x" + std::to_string(gc->headshots) + "</color>");
        }
        SpawnAt(enemyHitSound.get(), target.point);
    } else {
        // Hitting anything but an enemy ends the combo. A shot that meets nothing never gets here
        // and leaves the count alone.
        if (gc) {
            gc->headshots = 0;
            gc->headShotComboTime = 0;
        }
        if (obj->CompareTag(tag::Armor)) {
            Reflect(target.point, target.normal, true, target.collider.get());
            SpawnAt(ricochetSound.get(), target.point);
        }
    }
    // The damage may have destroyed what was hit.
    if (!struck) return;
    // Piercing shots break any breakable they strike this way; a single shot breaks only those
    // marked weak.
    BreakBreakable(struck.get(), hitAmount > 1);
    if (beamType == BeamType::Revolver)
        if (Coin* coin = struck->GetComponent<Coin>()) {
            coin->quickDraw = quickDraw;
            coin->DelayedReflectRevolver(target.point, nullptr);
        }
}

void RevolverBeam::BreakBreakable(engine::GameObject* obj, bool canBreak) {
    Breakable* breakable = obj->GetComponent<Breakable>();
    if (!breakable || !(canBreak || breakable->weak)) return;
    if (breakable->interrupt) Interruption();
    breakable->Break();
}

engine::GameObject* RevolverBeam::Reflect(engine::Vector3 point, engine::Vector3 normal, bool active,
                                          engine::Collider* bouncedOff) {
    // The copy is made at the bounce point and adjusted below before its own Start runs, which is
    // when it casts.
    engine::GameObject* clone = engine::Instantiate(gameObject(), point, transform()->rotation());
    if (!clone) return nullptr;
    if (!active) clone->SetActive(false);
    auto* beam = clone->GetComponent<RevolverBeam>();
    beam->noMuzzleflash = true;
    beam->alternateStartPoint = engine::Vector3::zero();
    beam->muzzle = {};
    // An active reflection continues the same budget: with hitAmount 3 and one hit spent, two
    // remain. A copy meant for a coin begins again at 0.
    beam->bodiesPierced = active ? bodiesPierced : 0;
    beam->bouncedOff_ = bouncedOff;
    // Mirrors the direction at the surface: (0.6, -0.8, 0) on a floor with normal (0, 1, 0) leaves
    // as (0.6, 0.8, 0). An inactive copy keeps the beam's rotation, so its normal goes unused.
    if (active) clone->transform()->SetForward(engine::Vector3::Reflect(transform()->forward(), normal));
    return clone;
}

// A rail shot or a piercing walk that reaches a coin hands the coin an inactive copy of
// itself to send on; a coin that cannot take it (not armed yet, or already shot) leaves the
// shot ended there, and the copy goes.
void RevolverBeam::HandToCoin(engine::GameObject* coinObject, engine::Vector3 point) {
    Coin* coin = coinObject ? coinObject->GetComponent<Coin>() : nullptr;
    if (!coin) return;
    engine::GameObject* clone = Reflect(point, engine::Vector3::zero(), false);
    if (!clone) return;
    coin->DelayedReflectRevolver(point, clone);
    // The coin's altBeam tells whether it took the copy. If it did not, this beam still owns the
    // copy and must remove it, or an inactive object would stay in the scene.
    if (coin->altBeam.get() != clone) engine::Destroy(clone);
}

void RevolverBeam::SpawnAt(engine::GameObject* effect, engine::Vector3 point) {
    if (effect) engine::Instantiate(effect, point, engine::Quaternion::identity());
}

// Without a facing the effect keeps the beam's own rotation, as for hits along a piercing walk;
// surface hits pass their normal.
void RevolverBeam::PlaceHitParticle(engine::Vector3 point, const engine::Vector3* facing) {
    if (!hitParticle) return;
    engine::GameObject* p = engine::Instantiate(hitParticle.get(), point, transform()->rotation());
    if (p && facing) p->transform()->SetForward(*facing);
}

void RevolverBeam::DrawLine(engine::Vector3 start, engine::Vector3 end) {
    // Stored even without a line renderer, because LateUpdate reads the end point back when it
    // moves the start.
    lineStart_ = start;
    lineEnd_ = end;
    if (!lr) return;
    lr->useWorldSpace = true;
    lr->SetPositions({start, end});
}

// The template's first child is taken to be the flash, so the order of children matters.
// Reflections switch it off.
void RevolverBeam::PlaceMuzzleFlash(engine::Vector3 start) {
    if (transform()->childCount() == 0) return;
    engine::Transform* flash = transform()->GetChild(0);
    if (noMuzzleflash) {
        flash->gameObject()->SetActive(false);
    } else {
        flash->SetPosition(start);
        flash->SetRotation(transform()->rotation());
    }
}

// Draws a line to a given point without any cast or damage; Start then just lets a fake beam fade.
void RevolverBeam::FakeShoot(engine::Vector3 target) {
    DrawLine(StartPoint(), target);
    PlaceMuzzleFlash(StartPoint());
}

void RevolverBeam::Shake(float amount) {
    if (cc) cc->CameraShake(amount);
}

StyleHUD* RevolverBeam::Style() { return CameraStyle(); }

// Tries the tagged holder first, then searches the scene, and keeps the result. Nothing may be
// found, so callers test gc before use.
void RevolverBeam::FindSlots() {
    if (gc) return;
    if (engine::GameObject* holder = engine::GameObject::FindWithTag(tag::GunControl))
        gc = holder->GetComponent<GunControl>();
    if (!gc) gc = engine::FindObjectOfType<GunControl>();
}

// The name "PiercingShotCheck" must match the string Walk passes to Invoke. hitEids is listed too,
// so a reflection knows which enemies the shot has already finished with.
void RevolverBeam::Describe(engine::Schema<RevolverBeam>& s) {
    s.field("beamType", &RevolverBeam::beamType)
        .field("gunVariation", &RevolverBeam::gunVariation)
        .field("alternateStartPoint", &RevolverBeam::alternateStartPoint)
        .field("quickDraw", &RevolverBeam::quickDraw)
        .field("damage", &RevolverBeam::damage)
        .field("hitAmount", &RevolverBeam::hitAmount)
        .field("maxHitsPerTarget", &RevolverBeam::maxHitsPerTarget)
        .field("bulletForce", &RevolverBeam::bulletForce)
        .field("bodiesPierced", &RevolverBeam::bodiesPierced)
        .field("noMuzzleflash", &RevolverBeam::noMuzzleflash)
        .field("fake", &RevolverBeam::fake)
        .field("hitParticle", &RevolverBeam::hitParticle)
        .field("ricochetSound", &RevolverBeam::ricochetSound)
        .field("enemyHitSound", &RevolverBeam::enemyHitSound)
        .field("hitEids", &RevolverBeam::hitEids)
        .op("PiercingShotCheck", &RevolverBeam::PiercingShotCheck)
        .op("Shoot", &RevolverBeam::Shoot);
}

ENGINE_REGISTER(RevolverBeam);

}  // namespace game
