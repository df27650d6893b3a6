// The black-hole launcher's aim and fire, the projectile's flight, lightning, pull and
// collapse, and its trigger sphere.
#include "weapons/BlackHole.h"

#include <algorithm>
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/EnemyType.h"
#include "player/CameraController.h"
#include "player/input/NewInput.h"
#include "progress/StyleCalculator.h"
#include "progress/hud/StyleHUD.h"
#include "weapons/GunControl.h"
#include "weapons/WeaponHUD.h"
#include "world/Names.h"

using namespace engine;

namespace game {

namespace {
// Launcher.
constexpr float kReturnSpeed = 1.5f;     // units per second back to the rest pose after the kick
constexpr float kReturnTurn = 80;        // degrees per second
constexpr float kLaunchAhead = 1;        // units in front of the camera the projectile appears
constexpr float kShootShake = 0.5f;
constexpr float kClickVolume = 1;
constexpr int kIconWeapon = 3, kIconVariation = 2;  // the launcher shows this picture while out
// Projectile.
constexpr int kRangeBefore = 0, kRangeBeforeEnd = 15;  // light ranges drawn while flying (0 to 14)
constexpr int kRangeAfter = 10, kRangeAfterEnd = 20;   // and once set off (10 to 19)
constexpr float kLightRate = 100;                      // range per second
constexpr float kAuraJitter = 0.05f, kAuraJitterActive = 0.1f;
constexpr float kFirstBoltsMin = 0.5f, kFirstBoltsMax = 1.5f;  // seconds to the first crackle
constexpr float kBoltsMin = 0.5f, kBoltsMax = 3;               // between crackles while flying
constexpr int kBoltsLeast = 2, kBoltsEnd = 6;                  // 2 to 5 bolts a crackle
constexpr float kBoltReach = 8;
constexpr float kZapInterval = 0.5f;
constexpr float kZapDamage = 1;
constexpr float kCollapseAfter = 3;
constexpr float kCollapsePitchFall = 1;  // per second
constexpr float kActivePitchRise = 0.5f;
constexpr float kShrinkRate = 1;         // scale per second
constexpr float kPullNear = 9, kPullFalloff = 10;  // within 9 units the pull grows toward the centre
constexpr float kUnjointAt = 1, kCatchAt = 0.25f;
constexpr float kCrushDamage = 100;
constexpr int kCompressedFirst = 40, kCompressedStep = 10;
constexpr const char* kCompressed = "COMPRESSED";

// MoveTowards and RotateTowards stop at their target instead of passing it, so comparing for
// equality is enough to tell that the launcher has returned.
bool TouchesTarget(Transform* t, Vector3 pos, Quaternion rot) { return t->localPosition() == pos && t->localRotation() == rot; }
}  // namespace

// ---- launcher ----

void BlackHoleCannon::Start() {
    // The rest pose has to be read before ToPose moves the launcher. Update steers back to it and
    // fires only from there.
    origPos = transform()->localPosition();
    origRot = transform()->localRotation();
    started_ = true;
    ToPose(pickUpPos);
    if (GameObject* c = GameObject::FindWithTag(tag::MainCamera)) {
        cam = c;
        cc = c->GetComponent<CameraController>();
    }
    aud = GetComponent<AudioSource>();
    gc = GetComponentInParent<GunControl>(true);
}

void BlackHoleCannon::OnDisable() {
    // Putting the launcher back to the pick-up pose makes it swing into place the next time it is
    // enabled. Before Start the rest pose is not recorded yet, and moving the launcher then would
    // make Start take the pick-up pose for it.
    if (started_) ToPose(pickUpPos);
}

void BlackHoleCannon::ToPose(const Ref<Transform>& pose) {
    if (!pose) return;
    transform()->SetLocalPosition(pose->localPosition());
    transform()->SetLocalRotation(pose->localRotation());
}

void BlackHoleCannon::Update() {
    // The lookup is repeated each frame until a HUD is found, so one that appears after Start is
    // still picked up.
    if (!whud && cam) whud = cam->GetComponentInChildren<WeaponHUD>(true);
    if (!whud && gc) whud = gc->whud;  // a HUD that keeps the icon off the camera
    if (whud && (whud->currentWeapon != kIconWeapon || whud->currentVariation != kIconVariation))
        whud->UpdateImage(kIconWeapon, kIconVariation);

    Transform* t = transform();
    // Readiness is tested before this frame's movement, so the launcher can fire in the frame
    // after it arrives. The way back therefore acts as the cooldown: a kick of 0.3 units takes 0.2
    // s at 1.5 units per second, a turn of 40 degrees takes 0.5 s, and the slower of the two
    // decides.
    gunReady = TouchesTarget(t, origPos, origRot);
    if (!gunReady) {
        t->SetLocalPosition(Vector3::MoveTowards(t->localPosition(), origPos, kReturnSpeed * Time::deltaTime));
        t->SetLocalRotation(Quaternion::RotateTowards(t->localRotation(), origRot, kReturnTurn * Time::deltaTime));
    }

    // A weapon acts only while the slots let it (pauses, shops, the level's end holster it).
    if (gc && !gc->activated) return;
    if (gunReady && NewInput::GetButtonDown("Fire1")) {
        // At least a full charge: a meter whose top lies past it must not lock the launcher.
        const bool charged = gc && gc->killCharge >= kFullCharge;
        if (!charged) {
            // The click means a missing charge. A charged launcher aimed at nothing the ray can
            // hit stays silent and keeps its charge.
            if (aud && emptyClick) aud->PlayOneShot(emptyClick, kClickVolume);
        } else if (cam && Physics::Raycast(cam->transform()->position(), cam->transform()->forward(), rhit,
                                           Mathf::Infinity, lmask)) {
            // The raycast in the condition has just filled rhit, which Shoot uses as the aim
            // point.
            Shoot();
        }
    }
    // Setting off the projectile needs neither the rest pose nor a charge. currentbh holds the
    // latest shot, so firing again gives up control of the earlier one.
    if (currentbh && NewInput::GetButtonDown("Fire2")) currentbh->Activate();
}

void BlackHoleCannon::Shoot() {
    gunReady = false;
    if (gc) gc->ClearKills();
    if (bh && cam) {
        Transform* c = cam->transform();
        GameObject* copy = Instantiate(bh.get(), c->position() + c->forward() * kLaunchAhead, c->rotation());
        // This sets the flight direction, since FixedUpdate drives the projectile along its own
        // forward axis.
        copy->transform()->LookAt(rhit.point);
        currentbh = copy->GetComponent<BlackHoleProjectile>();
    }
    // Jumping to the kick pose starts the way back in Update, which keeps gunReady false until the
    // launcher is at rest again.
    ToPose(kickBackPos);
    if (aud) aud->Play();
    if (cc) cc->CameraShake(kShootShake);
}

void BlackHoleCannon::Describe(Schema<BlackHoleCannon>& s) {
    s.field("kickBackPos", &BlackHoleCannon::kickBackPos)
        .field("pickUpPos", &BlackHoleCannon::pickUpPos)
        .field("shootPoint", &BlackHoleCannon::shootPoint)
        .field("bh", &BlackHoleCannon::bh)
        .field("lmask", &BlackHoleCannon::lmask)
        .field("emptyClick", &BlackHoleCannon::emptyClick)
        .field("origPos", &BlackHoleCannon::origPos)
        .field("origRot", &BlackHoleCannon::origRot)
        .field("gunReady", &BlackHoleCannon::gunReady)
        .field("currentbh", &BlackHoleCannon::currentbh)
        .field("cam", &BlackHoleCannon::cam)
        .field("cc", &BlackHoleCannon::cc)
        .field("aud", &BlackHoleCannon::aud)
        .field("whud", &BlackHoleCannon::whud)
        .field("gc", &BlackHoleCannon::gc)
        .op("Shoot", &BlackHoleCannon::Shoot);
}

// ---- projectile ----

void BlackHoleProjectile::Start() {
    // Each part set in the level data is kept; the lookups only fill the gaps.
    if (!rb) rb = GetComponent<Rigidbody>();
    if (!bhlight) bhlight = GetComponent<engine::Light>();
    if (!aura && transform()->childCount() > 0) aura = transform()->GetChild(0)->gameObject();
    if (!aud) aud = GetComponent<AudioSource>();
    targetRange = static_cast<float>(Random::Range(kRangeBefore, kRangeBeforeEnd));
    Invoke("ShootRandomLightning", Random::Range(kFirstBoltsMin, kFirstBoltsMax));
}

void BlackHoleProjectile::FixedUpdate() {
    // Writing the velocity in every physics step holds the flight speed constant. It stops once
    // activated is set, so the zero velocity from Activate is not overwritten.
    if (!activated && rb) rb->SetVelocity(transform()->forward() * speed);
}

void BlackHoleProjectile::Update() {
    const float dt = Time::deltaTime;
    Light();
    if (aura) {
        const float j = activated ? kAuraJitterActive : kAuraJitter;
        // The offset is set anew around the centre instead of being added up, so the aura trembles
        // without drifting away.
        aura->transform()->SetLocalPosition({Random::Range(-j, j), Random::Range(-j, j), Random::Range(-j, j)});
    }
    // The projectile goes through three phases. In flight Update handles just the light and the
    // aura, once activated it also pulls bodies in, and while collapsing it shrinks and no longer
    // calls Pull.
    if (collapsing) {
        if (aud) aud->pitch = Mathf::MoveTowards(aud->pitch, 0, kCollapsePitchFall * dt);
        // Bodies still in the list are not children of the hole yet, so they are moved to its
        // centre by hand each frame. Those Pull has already caught ride along as children.
        for (const Ref<Rigidbody>& body : caughtList)
            if (body) body->transform()->SetPosition(transform()->position());
        Vector3 scale = transform()->localScale();
        if (scale.x > 0) {
            const float shrink = kShrinkRate * dt;
            // Each axis is held at zero so that the scale cannot turn negative and flip the
            // object. At one unit per second, a hole of scale 2 takes two seconds to vanish.
            scale = {std::max(scale.x - shrink, 0.0f), std::max(scale.y - shrink, 0.0f), std::max(scale.z - shrink, 0.0f)};
            transform()->SetLocalScale(scale);
        }
        // The local copy already holds this frame's shrinking, so the crush comes in the same
        // frame the hole reaches zero.
        if (scale.x <= 0) Crush();
        return;
    }
    if (!activated) return;
    if (aud) aud->pitch += kActivePitchRise * dt;
    // Power equals the seconds since activation, so the pull strengthens steadily: 1 after one
    // second and 2 after two.
    power += dt;
    Pull(dt);
}

void BlackHoleProjectile::Light() {
    if (!bhlight) return;
    // A new target is drawn only after the old one is reached, which makes the flicker. At 100 per
    // second, a change of 5 takes 0.05 s.
    if (bhlight->range != targetRange) {
        bhlight->range = Mathf::MoveTowards(bhlight->range, targetRange, kLightRate * Time::deltaTime);
        return;
    }
    targetRange = static_cast<float>(activated ? Random::Range(kRangeAfter, kRangeAfterEnd)
                                               : Random::Range(kRangeBefore, kRangeBeforeEnd));
}

// Bodies of the dead fall in faster the nearer they are; close in they lose their joints,
// and at the centre they stop and ride along until the collapse.
void BlackHoleProjectile::Pull(float dt) {
    const Vector3 centre = transform()->position();
    // Bodies destroyed since the last frame are dropped first, because the loop uses each entry
    // without checking it.
    std::erase_if(caughtList, [](const Ref<Rigidbody>& b) { return !b; });
    for (size_t i = 0; i < caughtList.size();) {
        Rigidbody* body = caughtList[i].get();
        Transform* t = body->transform();
        const float d = Vector3::Distance(t->position(), centre);
        // At a distance of 9 the factor is 10 - 9 = 1, the same as farther out, so the speed does
        // not jump at the border. With power 2, a body 4 units away moves at 2 * 6 = 12 units per
        // second, against 2 beyond the border.
        const float step = d < kPullNear ? power * dt * (kPullFalloff - d) : power * dt;
        t->SetPosition(Vector3::MoveTowards(t->position(), centre, step));
        // Measured again after the step, so a body that comes close enough is released or caught
        // in this same frame.
        const float now = Vector3::Distance(t->position(), centre);
        if (now < kUnjointAt) {
            // Without its joint the limb no longer drags on the rest of the body, and without its
            // collider it cannot get stuck on the way to the centre.
            if (auto* joint = body->gameObject()->GetComponent<CharacterJoint>()) Destroy(joint);
            if (auto* col = body->gameObject()->GetComponent<Collider>()) col->SetEnabled(false);
        }
        if (now < kCatchAt) {
            body->SetUseGravity(false);
            body->SetVelocity(Vector3::zero());
            body->SetKinematic(true);
            // Becoming a child is what lets Crush find the limb, since it searches the hole's
            // children. The body is made kinematic beforehand so that physics does not pull it
            // away from its parent.
            t->SetParent(transform(), true);
            t->SetLocalPosition(Vector3::zero());
            caughtList.erase(caughtList.begin() + static_cast<std::ptrdiff_t>(i));
            // The index stays where it is, because erasing moved the next body into this slot.
            continue;
        }
        ++i;
    }
}

// The caught heads and end limbs are crushed; each enemy among them scores once.
void BlackHoleProjectile::Crush() {
    // Looked up at the moment of the crush if it was not set. Without a style HUD the damage is
    // still dealt, but nothing is scored.
    if (!scalc)
        if (GameObject* hud = GameObject::FindWithTag(tag::StyleHUD)) scalc = hud->GetComponent<StyleCalculator>();
    StyleHUD* shud = scalc ? scalc->GetComponent<StyleHUD>() : nullptr;
    std::vector<EnemyIdentifier*> scored;
    for (EnemyIdentifierIdentifier* link : GetComponentsInChildren<EnemyIdentifierIdentifier>(true)) {
        GameObject* limb = link->gameObject();
        // Other limbs are passed over, so they bring neither damage nor points.
        if (!limb->CompareTag(tag::EndLimb) && !limb->CompareTag(tag::Head)) continue;
        EnemyIdentifier* eid = link->eid.get();
        if (!eid) continue;
        eid->DeliverDamage(limb, Vector3::zero(), limb->transform()->position(), kCrushDamage, false, 0);
        // The check comes after the damage on purpose: every caught head and end limb is hit,
        // while an enemy with several of them scores just once.
        if (std::find(scored.begin(), scored.end(), eid) != scored.end()) continue;
        scored.push_back(eid);
        // The count is read before it goes up, so the first enemy earns 40, then 30, 20 and 10.
        // From the fifth on it is 0, though the name still enters the feed.
        const int points = CompressedPoints(killAmount);
        ++killAmount;
        if (shud) shud->AddPoints(points, kCompressed);
        if (scalc) scalc->HitCalculator("", "", "", true, gameObject());
    }
    // The caught limbs are children of the hole and go with it.
    Destroy(gameObject());
}

// Past the fourth enemy the bonus stays at nothing instead of taking style away.
int BlackHoleProjectile::CompressedPoints(int previousKills) {
    return std::max(0, kCompressedFirst - kCompressedStep * previousKills);
}

void BlackHoleProjectile::Activate() {
    if (activated) return;  // a held button must not start a chain and a collapse every frame
    activated = true;
    if (rb) rb->SetVelocity(Vector3::zero());
    if (aura && additive)
        if (auto* sprite = aura->GetComponent<SpriteRenderer>()) sprite->SetSharedMaterial(additive);
    if (auto* particles = GetComponentInChildren<ParticleSystem>()) particles->Play();
    // The first zap comes without delay and the others follow every half second. Collapse does not
    // stop them, so they go on while the hole shrinks, until Crush destroys it.
    InvokeRepeating("ShootTargetLightning", 0, kZapInterval);
    Invoke("Collapse", kCollapseAfter);
}

// Only the flag changes here; Update does the shrinking and the crush from then on.
void BlackHoleProjectile::Collapse() { collapsing = true; }

void BlackHoleProjectile::Bolt(const Ref<GameObject>& tmpl, Vector3 to) {
    if (!tmpl) return;
    GameObject* bolt = Instantiate(tmpl.get(), transform()->position(), Quaternion::identity());
    if (auto* line = bolt->GetComponent<LineRenderer>()) {
        line->SetPositionCount(2);
        // Both ends are fixed when the bolt is made, so it does not follow the hole or its target
        // afterwards.
        line->SetPosition(0, transform()->position());
        line->SetPosition(1, to);
    }
}

void BlackHoleProjectile::ShootRandomLightning() {
    const int bolts = Random::Range(kBoltsLeast, kBoltsEnd);
    for (int i = 0; i < bolts; ++i) {
        // A ray that hits nothing within 8 units draws no bolt, so a crackle can show fewer bolts
        // than were drawn by lot, or none.
        if (Physics::Raycast(transform()->position(), Random::onUnitSphere(), rhit, kBoltReach, lmask))
            Bolt(lightningBolt, rhit.point);
    }
    // The chain renews itself only in flight. Once activated, ShootTargetLightning calls this
    // every half second, and renewing here as well would pile up more chains.
    if (!activated) Invoke("ShootRandomLightning", Random::Range(kBoltsMin, kBoltsMax));
}

void BlackHoleProjectile::ShootTargetLightning() {
    std::erase_if(shootList, [](const Ref<EnemyIdentifier>& e) { return !e; });
    // The loop works on a copy because a killed enemy is erased from shootList further down, which
    // would upset a loop over the list itself.
    std::vector<Ref<EnemyIdentifier>> targets = shootList;
    for (const Ref<EnemyIdentifier>& ref : targets) {
        EnemyIdentifier* eid = ref.get();
        if (!eid) continue;
        Bolt(lightningBolt2, eid->transform()->position());
        // Set before the damage is delivered, so the enemy already carries this hitter when the
        // hit arrives.
        eid->hitter = std::string(hitter::kSecret);
        auto* link = eid->GetComponentInChildren<EnemyIdentifierIdentifier>();
        // The hit goes to the first limb found among the enemy's children, or to the enemy's own
        // object if there is none.
        GameObject* target = link ? link->gameObject() : eid->gameObject();
        eid->DeliverDamage(target, Vector3::zero(), eid->transform()->position(), kZapDamage, false, 0);
        if (!eid->dead) continue;
        // From here on Pull moves the dead enemy's bodies, one by one. Removing the enemy from
        // shootList keeps the next zap from hitting it and adding the same bodies again.
        for (Rigidbody* body : eid->GetComponentsInChildren<Rigidbody>(true)) caughtList.emplace_back(body);
        std::erase_if(shootList, [eid](const Ref<EnemyIdentifier>& e) { return e.get() == eid; });
    }
    ShootRandomLightning();
}

// Invoke and InvokeRepeating name Collapse and the two lightning methods by string, so a rename
// has to cover those calls as well.
void BlackHoleProjectile::Describe(Schema<BlackHoleProjectile>& s) {
    s.field("speed", &BlackHoleProjectile::speed)
        .field("lightningBolt", &BlackHoleProjectile::lightningBolt)
        .field("lightningBolt2", &BlackHoleProjectile::lightningBolt2)
        .field("additive", &BlackHoleProjectile::additive)
        .field("lmask", &BlackHoleProjectile::lmask)
        .field("rb", &BlackHoleProjectile::rb)
        .field("bhlight", &BlackHoleProjectile::bhlight)
        .field("aura", &BlackHoleProjectile::aura)
        .field("aud", &BlackHoleProjectile::aud)
        .field("targetRange", &BlackHoleProjectile::targetRange)
        .field("activated", &BlackHoleProjectile::activated)
        .field("collapsing", &BlackHoleProjectile::collapsing)
        .field("power", &BlackHoleProjectile::power)
        .field("killAmount", &BlackHoleProjectile::killAmount)
        .field("scalc", &BlackHoleProjectile::scalc)
        .op("Activate", &BlackHoleProjectile::Activate)
        .op("Collapse", &BlackHoleProjectile::Collapse)
        .op("ShootRandomLightning", &BlackHoleProjectile::ShootRandomLightning)
        .op("ShootTargetLightning", &BlackHoleProjectile::ShootTargetLightning);
}

// ---- trigger ----

void BlackHoleTrigger::Awake() {
    if (!bhp) bhp = GetComponentInParent<BlackHoleProjectile>(true);
}

namespace {
EnemyIdentifier* MainColliderEnemy(const Collider& other) {
    // Colliders on other layers are ignored, so an enemy's remaining colliders do not enter it in
    // the list again or remove it too early.
    if (other.gameObject()->layer() != layer::EnemyTrigger) return nullptr;
    return other.gameObject()->GetComponent<EnemyIdentifier>();
}
}  // namespace

void BlackHoleTrigger::OnTriggerEnter(Collider& other) {
    EnemyIdentifier* eid = MainColliderEnemy(other);
    // From now on ShootTargetLightning can hit this enemy, though only once the hole is activated.
    // Enemies met in flight are gathered as well and are ready for the first zap.
    if (eid && bhp) bhp->shootList.emplace_back(eid);
}

void BlackHoleTrigger::OnTriggerExit(Collider& other) {
    EnemyIdentifier* eid = MainColliderEnemy(other);
    if (!eid || !bhp) return;
    auto& list = bhp->shootList;
    // The enemy may be gone from the list already, because ShootTargetLightning erases those it
    // finds dead. In that case there is nothing to remove.
    if (auto it = std::find_if(list.begin(), list.end(), [eid](const Ref<EnemyIdentifier>& e) { return e.get() == eid; });
        it != list.end())
        list.erase(it);
}

void BlackHoleTrigger::Describe(Schema<BlackHoleTrigger>& s) { s.field("bhp", &BlackHoleTrigger::bhp); }

ENGINE_REGISTER(BlackHoleCannon);
ENGINE_REGISTER(BlackHoleProjectile);
ENGINE_REGISTER(BlackHoleTrigger);

}  // namespace game
