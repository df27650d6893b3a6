// The arm: punch input and cooldowns, the active frame (parry, enemy, wall, item), the parry
// reward and flash, held items and the clip events.
#include "combat/Punch.h"
#include "combat/Combat.h"
#include "combat/Breakable.h"
#include "combat/FistControl.h"
#include "combat/ItemIdentifier.h"
#include "bosses/ThrownSword.h"
#include "combat/Projectile.h"
#include "combat/ProjectileParryZone.h"
#include "combat/ProjectileSpread.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Style.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "player/input/InputManager.h"
#include "player/input/NewInput.h"
#include "world/Names.h"

namespace game {

namespace {
// Update turns a key press into a swing: it charges the cooldown kept on FistControl, clears ready
// and triggers the animation. The hit itself waits for ActiveStart, which lets a Standard arm try
// a parry, then casts for an enemy, wall or item, and last throws an item held since before the
// swing. ReadyToPunch must run before another press counts. The held item is recorded both here
// and in fc->heldObject, which is how an arm being enabled takes over what is already carried. In
// shop mode punches are blocked and the crosshair drives the UI's pointer handlers instead.
constexpr float kReach = 4;                     // every punch cast, metres
constexpr float kParryBoxHalf = 0.3f;
constexpr float kHitSphere = 1;
constexpr float kMaxAimAngle = 45;              // the arm leans toward what it hits, no further (degrees)
constexpr float kEnemyHitStop = 0.1f;
constexpr float kEnemyShake = 0.5f, kWallShake = 0.2f, kAfterShake = 0.2f, kFlashShake = 0.5f;
constexpr float kHeavyHitVolume = 0.8f, kWallHitVolume = 0.6f, kParryVolume = 0.6f;
constexpr float kJabStart = 0.075f;             // normalised time the jab replays from on a hit
constexpr float kHookParryTime = 0.065f;         // normalised time the hook plays from on a parried sword or drone
constexpr float kParryPitchMin = 0.7f, kParryPitchMax = 0.8f;
constexpr float kSwingPitchMin = 0.9f, kSwingPitchMax = 1.1f;
constexpr float kTrailWidth = 0.5f;
constexpr int kFullHeal = 999;
constexpr int kParryPoints = 100;
constexpr const char* kParryName = "<color=lime>PARRY</color>";
constexpr float kFlashTime = 0.1f, kParryFreeze = 0.25f;  // seconds
constexpr float kAimFallback = 10;              // a parried shot aims this far ahead without a hit
constexpr float kStillShotSpeed = 250;          // a parried shot that had no speed of its own
constexpr float kBulletRadiusGain = 4;
constexpr float kThrowForce = 5000, kThrowLift = 0.1f;
constexpr float kShopBlend = 5, kShopBlendBase = 0.1f;  // per second
constexpr float kReturnRate = 5;                // the arm's swing back, degrees per second per degree
constexpr float kBlastAhead = 2;
constexpr float kShellSide = 0.075f;
constexpr const char* kPunchAction = "Punch";

// Start copies these over the fields of a Standard or Heavy arm, replacing whatever was set there;
// an arm of another type keeps its own values. HitEnemy multiplies force by 1000, so 25 becomes a
// push of 25000.
struct FistDefaults {
    float damage, shake, force;
    bool explode;
    float cost;
    const char* hitter;
};
constexpr FistDefaults kStandard{1, 1, 25, false, 2, "punch"};
constexpr FistDefaults kHeavy{2.5f, 2, 100, true, 3, "heavypunch"};

bool EnemyTag(const engine::GameObject* go) {
    return go->CompareTag(tag::Enemy) || tag::IsHitZone(go);
}

// Local pose of an item in the hand or in a socket.
void Pose(engine::Transform* t, const ItemIdentifier* id, bool putDown) {
    // Callers pass reverseTransformSettings for the hand and its opposite for a socket, so that
    // flag swaps which of the two places uses the put-down pose. An item without an identifier
    // gets the neutral pose in both.
    if (putDown && id) {
        t->SetLocalPosition(id->putDownPosition);
        t->SetLocalScale(id->putDownScale);
        t->SetLocalRotation(engine::Quaternion::Euler(id->putDownRotation));
    } else {
        t->SetLocalPosition(engine::Vector3::zero());
        t->SetLocalScale(engine::Vector3::one());
        t->SetLocalRotation(engine::Quaternion::identity());
    }
}

// A held item is kinematic with its collider off, so physics does not pull it from the hand.
// Releasing it restores the LooseItem layer, which ActiveStart looks for when it decides what can
// be picked up again.
void SetHeldPhysics(engine::GameObject* item, bool held) {
    item->SetLayer(held ? layer::HeldItem : layer::LooseItem);
    if (auto* body = item->GetComponentInChildren<engine::Rigidbody>(true)) body->SetKinematic(held);
    if (auto* c = item->GetComponentInChildren<engine::Collider>(true)) c->SetEnabled(!held);
}
}  // namespace

// Each lookup runs only while its reference is empty, so repeated calls keep what is already set
// and retry what was not found before.
void Punch::FindParts() {
    if (!anim) anim = GetComponent<engine::Animator>();
    if (!aud) aud = GetComponent<engine::AudioSource>();
    // The child at index 2 carries both the hit sound source and the parry light, so the light is
    // looked up only together with the source.
    if (!aud2 && transform()->childCount() > 2) {
        engine::GameObject* third = transform()->GetChild(2)->gameObject();
        aud2 = third->GetComponent<engine::AudioSource>();
        parryLight = third->GetComponent<engine::Light>();
    }
    if (!trail) trail = GetComponentInChildren<engine::TrailRenderer>(true);
    if (!cam)
        if (engine::GameObject* c = engine::GameObject::FindWithTag(tag::MainCamera)) {
            cam = c->transform();
            cc = c->GetComponent<CameraController>();
        }
    if (!fc) fc = GetComponentInParent<FistControl>(true);
    if (!inman) inman = engine::FindObjectOfType<InputManager>();
    if (!parryFlash)
        if (engine::GameObject* flash = engine::GameObject::Find(object::ParryFlash)) parryFlash = flash;
}

void Punch::Start() {
    FindParts();
    if (type == FistType::Standard || type == FistType::Heavy) {
        const FistDefaults& d = type == FistType::Standard ? kStandard : kHeavy;
        damage = d.damage;
        screenShakeMultiplier = d.shake;
        force = d.force;
        tryForExplode = d.explode;
        cooldownCost = d.cost;
        hitter = d.hitter;
    }
}

// Also recovers from a swing cut short by disabling the arm: ready is set here because
// ReadyToPunch may not have run for that swing.
void Punch::OnEnable() {
    holdingInput = false;
    returnToOrigRot = true;
    ready = true;
    // Has to come before TakeHeldItem, which gives up when fc is still empty.
    FindParts();
    TakeHeldItem();
}

// fc->heldObject is deliberately not touched, so the item stays on record there and TakeHeldItem
// can claim it when an arm is next enabled.
void Punch::OnDisable() {
    holding = false;
    heldItem = nullptr;
    if (anim) anim->SetBool("Holding", false);
}

// An item the arm holder already carries moves into this arm's hand.
void Punch::TakeHeldItem() {
    if (!fc || !fc->heldObject || !holder) return;
    engine::GameObject* item = fc->heldObject.get();
    item->transform()->SetParent(holder.get(), true);
    Pose(item->transform(), item->GetComponent<ItemIdentifier>(),
         item->GetComponent<ItemIdentifier>() && item->GetComponent<ItemIdentifier>()->reverseTransformSettings);
    holding = true;
    heldItem = item;
    if (anim) anim->SetBool("Holding", true);
}

void Punch::ForgetHeldItem() {
    holding = false;
    heldItem = nullptr;
    if (anim) anim->SetBool("Holding", false);
}

void Punch::Update() {
    const float dt = engine::Time::deltaTime;
    const int key = inman ? inman->Key(kPunchAction) : 0;
    if (inman && NewInput::GetKeyDown(key) && ready && !shopping && fc && fc->fistCooldown <= 0 && fc->activated) {
        // Punching in quick succession gets steadily slower, since the weight feeds its own
        // growth. At cost 2 the weight grows by 0.5 + 0.2 * weight: from 0 the first punch makes
        // it 0.5 and a second, if nothing lowered it between, 1.1. At cost 3 the same two punches
        // give 0.75 and 1.725.
        fc->weightCooldown += cooldownCost * 0.25f + fc->weightCooldown * cooldownCost * 0.1f;
        fc->fistCooldown += fc->weightCooldown;
        StartPunch();
        holdingInput = true;
    }
    // BlastCheck reads this flag, so it has to drop on release: only a key kept down since the
    // press earns the blast.
    if (holdingInput && inman && NewInput::GetKeyUp(key)) holdingInput = false;

    if (anim && anim->layerCount() > 1) {
        float w = anim->GetLayerWeight(1);
        // The blend slows as it nears its end: from weight 0 it starts at 5.1 per second and falls
        // towards 0.1. The fixed 0.1 makes it arrive at 1 instead of creeping up on it, and the
        // way back mirrors this.
        if (shopping && w < 1) w = engine::Mathf::MoveTowards(w, 1, dt * kShopBlendBase + dt * kShopBlend * (1 - w));
        else if (!shopping && w > 0) w = engine::Mathf::MoveTowards(w, 0, dt * kShopBlendBase + w * dt * kShopBlend);
        anim->SetLayerWeight(1, w);
    }
    if (shopping && NewInput::GetButtonDown("Fire1") && anim) anim->SetTrigger(anim::ShopTap);
    // A paused game (the camera is off, punching not allowed) taps nothing: the clicks are the
    // menu's.
    const bool paused = (fc && !fc->activated) || (cc && !cc->enabled());
    if (shopping && !paused) Tap();
    else if (tapOver_ || tapPress_ || tapHeld_) StopTapping();

    if (returnToOrigRot && transform()->parent()) {
        engine::Transform* p = transform()->parent();
        const float a = engine::Quaternion::Angle(p->localRotation(), engine::Quaternion::identity());
        // The swing back is fast when far from rest and slower near it. With 10 degrees left the
        // rate is (10 * 5 + 5) * 5 = 275 degrees per second, and it never drops below 25, so the
        // turn finishes and the flag can be cleared.
        p->SetLocalRotation(engine::Quaternion::RotateTowards(p->localRotation(), engine::Quaternion::identity(),
                                                              dt * (a * kReturnRate + kReturnRate) * kReturnRate));
        if (p->localRotation() == engine::Quaternion::identity()) returnToOrigRot = false;
    }

    // The arm follows fc's shopping flag by comparing it with its own, so ShopMode runs once when
    // the two differ. On the way out StopShop runs again each frame for as long as shopRequests
    // stays above zero, since shopping is still true then.
    if (fc && fc->shopping && !shopping) {
        holdingInput = false;
        ShopMode();
    } else if (fc && !fc->shopping && shopping) {
        StopShop();
    }
}

void Punch::StartPunch() {
    ready = false;
    if (anim) {
        // HitEnemy reads this value back to choose its clip, below 0.5 for Jab and otherwise Jab2,
        // so the choice is made once per swing, here.
        anim->SetFloat("PunchRandomizer", engine::Random::Range(0.0f, 1.0f));
        anim->SetTrigger("Punch");
    }
    if (aud) {
        aud->pitch = engine::Random::Range(kSwingPitchMin, kSwingPitchMax);
        aud->Play();
    }
    if (trail) trail->widthMultiplier = kTrailWidth;
    // Sent at the start of the swing whether or not anything is hit; this is what makes a held
    // Skull glow. HitEnemy sends the separate HitWith message on contact.
    if (holding && heldItem)
        if (auto* id = heldItem->GetComponentInChildren<ItemIdentifier>(true)) id->gameObject()->SendMessage(message::PunchWith);
}

engine::Transform* Punch::Aim() { return cam ? cam.get() : transform(); }

void Punch::Shake(float amount) {
    if (cc) cc->CameraShake(amount);
}

void Punch::PlayHit(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (!aud2 || !clip) return;
    aud2->clip = clip;
    aud2->volume = volume;
    aud2->Play();
}

// A Standard arm parries a shot or thrown sword straight ahead, else the nearest one in its zone.
bool Punch::TryParry(engine::Vector3 from, engine::Vector3 dir) {
    engine::RaycastHit hit;
    bool found = engine::Physics::Raycast(from, dir, hit, kReach, deflectionLayerMask.value);
    // The box is tried only after the thin ray has missed, so whatever lies exactly under the
    // crosshair wins over something nearer but off to the side.
    if (!found)
        found = engine::Physics::BoxCast(from, engine::Vector3::one() * kParryBoxHalf, dir, hit, Aim()->rotation(), kReach,
                                         deflectionLayerMask.value);
    if (found) {
        engine::GameObject* go = hit.gameObject();
        // Once a cast has met something the answer is settled here. Another kind of object, or a
        // shot that cannot be deflected, ends the attempt without asking the zone.
        if (!go || go->layer() != layer::Projectile) return false;
        if (auto* p = go->GetComponent<Projectile>(); p && !p->undeflectable) {
            ParryProjectile(p);
            return true;
        }
        if (auto* sword = go->GetComponentInParent<ThrownSword>(true); sword && sword->active && !sword->friendly) {
            sword->GetParried();
            if (anim) anim->Play("Hook", -1, kHookParryTime);
            Parry();
            return true;
        }
        return false;
    }
    // The search is made once per arm, even when it finds nothing, so an arm without a zone does
    // not repeat it at every missed parry. The zone is looked for under the parent, beside the
    // arm.
    if (!parryZoneLooked) {
        parryZoneLooked = true;
        if (transform()->parent()) parryZone = transform()->parent()->gameObject()->GetComponentInChildren<ProjectileParryZone>(true);
    }
    if (parryZone)
        if (Projectile* p = parryZone->CheckParryZone(); p && !p->undeflectable) {
            ParryProjectile(p);
            return true;
        }
    return false;
}

void Punch::ActiveStart() {
    FindParts();
    // Stops Update from turning the parent back to rest while AimParentAt has it pointing at the
    // target; ReadyToPunch allows it again.
    returnToOrigRot = false;
    engine::Transform* aim = Aim();
    const engine::Vector3 from = aim->position(), dir = aim->forward();
    // The result is not used: after a successful parry the same swing still goes on to hit an
    // enemy, wall or item.
    if (type == FistType::Standard) TryParry(from, dir);
    // Taken before the casts, because they may pick an item up. Without it, an item grabbed by
    // this swing would be thrown by the same swing.
    const bool wasHolding = holding;

    engine::RaycastHit hit;
    bool found = engine::Physics::Raycast(from, dir, hit, kReach, ignoreEnemyTrigger.value);
    // The one-metre sphere forgives poor aim, but only after the exact ray has missed, so a target
    // under the crosshair is preferred.
    if (!found) found = engine::Physics::SphereCast(from, kHitSphere, dir, hit, kReach, ignoreEnemyTrigger.value);
    bool putIn = false;
    if (found && hit.gameObject()) {
        engine::RaycastHit wall;
        const engine::Vector3 armPos = transform()->position();
        // A wall shields what is behind it. Distances are measured from the arm and not from the
        // camera: with the target 3 away and the wall 2 away the target is not struck, while at
        // equal distances it is.
        if (engine::Physics::Raycast(from, dir, wall, kReach, environmentMask.value) &&
            engine::Vector3::Distance(armPos, hit.point) > engine::Vector3::Distance(armPos, wall.point)) {
            // An item in front of what the wide cast met (a skull on its pedestal) is taken,
            // not punched as a wall.
            if (wall.gameObject() && wall.gameObject()->layer() == layer::LooseItem) {
                const bool had = holding;
                HitItem(wall.gameObject());
                // An item held before HitItem and not after it has gone into a zone.
                putIn = had && !holding;
            } else {
                HitWall(hit.point, hit.normal, hit.collider.get());
            }
        } else {
            AimParentAt(hit.point);
            if (EnemyTag(hit.gameObject())) HitEnemy(hit);
        }
    } else {
        // Neither cast met anything, so only the straight ray remains: loose items and walls get
        // no wide second try. The loose-item layer is tested first because such an object is to be
        // taken or filled, not struck.
        engine::RaycastHit env;
        if (engine::Physics::Raycast(from, dir, env, kReach, environmentMask.value) && env.gameObject()) {
            const int l = env.gameObject()->layer();
            if (l == layer::LooseItem) {
                const bool had = holding;
                HitItem(env.gameObject());
                putIn = had && !holding;
            } else if (layer::IsEnvironment(l)) {
                HitWall(env.point, env.normal, env.collider.get());
            }
        }
    }
    // Striking an enemy or a wall does not prevent the throw: an item carried into the swing
    // leaves the hand unless it was placed in a zone.
    if (wasHolding && holding && !putIn) Throw();
    Shake(kAfterShake * screenShakeMultiplier);
}

void Punch::AimParentAt(engine::Vector3 point) {
    engine::Transform* p = transform()->parent();
    if (!p) return;
    p->LookAt(point);
    // Within the limit the exact aim is kept; the per-axis clamp below is for wider turns only.
    if (engine::Quaternion::Angle(p->localRotation(), engine::Quaternion::identity()) <= kMaxAimAngle) return;
    engine::Vector3 e = p->localEulerAngles();
    auto clampAngle = [](float a) {
        // Euler angles may come back as 0 to 360, so they are first wrapped to -180 to 180. 350
        // becomes -10 and passes unchanged, while 300 becomes -60 and is clamped to -45. Without
        // the wrap, 350 would clamp to +45 and tip the arm the wrong way.
        a = engine::Mathf::Repeat(a + 180, 360) - 180;
        return engine::Mathf::Clamp(a, -kMaxAimAngle, kMaxAimAngle);
    };
    p->SetLocalEulerAngles(engine::Vector3(clampAngle(e.x), clampAngle(e.y), clampAngle(e.z)));
}

void Punch::HitEnemy(const engine::RaycastHit& hit) {
    engine::GameObject* target = hit.gameObject();
    if (anim) anim->Play(anim->GetFloat("PunchRandomizer") < 0.5f ? "Jab" : "Jab2", -1, kJabStart);
    PlayHit(heavyHit, kHeavyHitVolume);
    if (cc) cc->HitStop(kEnemyHitStop);
    Shake(kEnemyShake * screenShakeMultiplier);
    // The clip, sound, hit stop and shake above do not depend on this lookup, so a tagged part
    // that leads to no identifier still feels hit but takes no damage.
    EnemyIdentifier* eid = EnemyIdentifierIdentifier::EnemyOf(target);
    if (!eid) eid = target->GetComponent<EnemyIdentifier>();
    if (eid) {
        // The hit and the hitter's name are stored before DeliverDamage, so whatever reads them
        // during the call sees this punch and not the previous one.
        eid->rhit = hit;
        eid->hitter = hitter;
        const engine::Vector3 push = (eid->transform()->position() - transform()->position()).normalized() * force * 1000;
        eid->DeliverDamage(target, push, hit.point, damage, tryForExplode, 0);
    }
    // A held Skull uses this message to set a flammable target alight. It goes out even when no
    // identifier was found.
    if (holding && heldItem) heldItem->SendMessage(message::HitWith, engine::Ref<engine::Object>(target));
}

void Punch::HitWall(engine::Vector3 point, engine::Vector3 normal, engine::Collider* collider) {
    // An earlier swing may have left the parent leaning towards a target, so a wall hit puts it
    // straight first.
    if (transform()->parent()) transform()->parent()->SetLocalRotation(engine::Quaternion::identity());
    Shake(kWallShake * screenShakeMultiplier);
    PlayHit(normalHit, kWallHitVolume);
    if (dustParticle) {
        currentDustParticle = engine::Instantiate(dustParticle.get(), point, transform()->rotation());
        // A zero normal gives no direction to face, so the dust then keeps the arm's rotation from
        // its creation.
        if (currentDustParticle && normal != engine::Vector3::zero()) currentDustParticle->transform()->SetForward(normal);
    }
    if (collider)
        if (auto* b = collider->gameObject()->GetComponent<Breakable>(); b && b->weak) b->Break();
}

void Punch::HitItem(engine::GameObject* target) {
    auto* zone = target->GetComponent<ItemPlaceZone>();
    // A full hand only fills zones and an empty one only takes items. When a full hand meets an
    // item that is no zone nothing happens here, and ActiveStart then throws what is held.
    if (holding && zone) {
        PutIn(target);
        return;
    }
    if (!holding && target->GetComponent<ItemIdentifier>()) PickUp(target);
}

void Punch::PutIn(engine::GameObject* zoneObj) {
    engine::GameObject* item = heldItem.get();
    auto* zone = zoneObj->GetComponent<ItemPlaceZone>();
    // The hand is emptied before the item is checked, so if the item was destroyed while carried
    // the arm does not stay stuck in its holding state.
    holding = false;
    if (anim) anim->SetBool("Holding", false);
    heldItem = nullptr;
    if (fc) fc->heldObject = nullptr;
    if (!item) return;
    auto* id = item->GetComponent<ItemIdentifier>();
    item->transform()->SetParent(zoneObj->transform(), true);
    if (id) id->pickedUp = false;
    // Has to follow SetParent, since the pose is written in local terms and must be relative to
    // the zone.
    Pose(item->transform(), id, !(id && id->reverseTransformSettings));
    SetHeldPhysics(item, false);
    // Called once the item is parented, marked as put down and has its collider back, so the zone
    // checks the finished state.
    if (zone) zone->CheckItem();
    if (id) combat::Spawn(id->pickUpSound, item->transform()->position(), engine::Quaternion::identity());
}

void Punch::PickUp(engine::GameObject* item) {
    auto* id = item->GetComponent<ItemIdentifier>();
    holding = true;
    if (anim) anim->SetBool("Holding", true);
    // Looked up before reparenting, because afterwards the zone is no longer an ancestor of the
    // item. It is told last, when the item has already left it.
    ItemPlaceZone* from = item->GetComponentInParent<ItemPlaceZone>(true);
    item->transform()->SetParent(holder ? holder.get() : transform(), true);
    heldItem = item;
    if (fc) fc->heldObject = item;
    if (id) id->pickedUp = true;
    Pose(item->transform(), id, id && id->reverseTransformSettings);
    SetHeldPhysics(item, true);
    if (id) combat::Spawn(id->pickUpSound, item->transform()->position(), engine::Quaternion::identity());
    item->SendMessage(message::PickUp);
    if (from) from->CheckItem();
}

void Punch::Throw() {
    engine::GameObject* item = heldItem.get();
    if (!item) return;
    auto* body = item->GetComponentInChildren<engine::Rigidbody>(true);
    // An item without a body cannot be thrown and stays in the hand, with the holding state
    // unchanged.
    if (!body) return;
    auto* id = item->GetComponent<ItemIdentifier>();
    engine::Transform* parent = transform()->parent() ? transform()->parent() : transform();
    item->transform()->SetParent(nullptr, true);
    if (id) id->pickedUp = false;
    item->transform()->SetLocalScale(id && !id->reverseTransformSettings ? id->putDownScale : engine::Vector3::one());
    // Must come before AddForce, because a kinematic body does not respond to forces.
    SetHeldPhysics(item, false);
    item->transform()->SetPosition(parent->position() + parent->forward());
    item->SendMessage(message::PutDown);
    // The lift is added before scaling, so a level throw gets 5000 forward and 500 upward. A
    // parent that looks up or down tilts the forward part but not the lift.
    body->AddForce((parent->forward() + engine::Vector3::up() * kThrowLift) * kThrowForce);
    if (anim) anim->SetBool("Holding", false);
    holding = false;
    heldItem = nullptr;
    if (fc) fc->heldObject = nullptr;
}

// Turns a shot to the player's side and sends it where the camera looks. Homing is switched off so
// it does not curve back to its old target, and gravity so it flies to the aimed point in a
// straight line.
void Punch::ParryProjectile(Projectile* p) {
    if (!p) return;
    FindParts();
    p->hittingPlayer = false;
    p->homingType = HomingType::None;
    p->friendly = true;
    p->speed *= 2;
    p->explosionEffect = parriedProjectileHitObject;
    auto* body = p->GetComponent<engine::Rigidbody>();
    if (p->playerBullet) {
        p->boosted = true;
        if (auto* sphere = p->GetComponent<engine::SphereCollider>()) sphere->SetRadius(sphere->radius() * kBulletRadiusGain);
        // Continuous detection keeps a fast shot from skipping through thin colliders between two
        // physics steps.
        if (body) body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
        p->damage = 0;
    }
    p->explosive = false;
    if (body) body->SetUseGravity(false);
    if (anim) anim->Play(anim::Hook, -1, anim::HookStartTime);
    // Boosting the player's own shot earns only the flash, sound and freeze. The heal and the
    // style points are kept for parrying somebody else's shot.
    if (p->playerBullet) ParryFlash();
    else Parry();

    engine::Transform* aim = Aim();
    engine::RaycastHit hit;
    // Aims at what the crosshair is on, at any distance, so the shot converges on that point
    // although it starts off to the side. With nothing in view it aims 10 ahead of the camera.
    const engine::Vector3 point =
        engine::Physics::Raycast(aim->position(), aim->forward(), hit, engine::Physics::kInfinity, ignoreEnemyTrigger.value)
            ? hit.point
            : aim->position() + aim->forward() * kAimFallback;
    p->transform()->LookAt(point);
    // Doubling leaves a speed of 0 at 0, and such a shot is moved by physics alone. Turning it
    // would not change its flight, so its velocity is set directly.
    if (p->speed == 0 && body) body->SetVelocity((point - transform()->position()).normalized() * kStillShotSpeed);
    if (p->spreaded)
        if (auto* spread = p->GetComponentInParent<ProjectileSpread>(true)) spread->parried = true;
}

void Punch::Parry() {
    ++parries;
    FindParts();
    if (aud) aud->pitch = engine::Random::Range(kParryPitchMin, kParryPitchMax);
    if (NewMovement* player = combat::Player()) player->GetHealth(kFullHeal, true);
    ParryFlash();
    enemystyle::AddPoints(kParryPoints, kParryName);
}

void Punch::ParryFlash() {
    ++parryFlashes;
    if (parryLight) parryLight->SetEnabled(true);
    if (parryFlash) {
        parryFlash->SetActive(true);
        if (auto* a = parryFlash->GetComponent<engine::AudioSource>()) a->Play();
    }
    // Invoked by name, so the string has to match the op registered in Describe.
    Invoke("hideFlash", kFlashTime);
    PlayHit(specialHit, kParryVolume);
    if (cc) {
        cc->TrueStop(kParryFreeze);
        cc->CameraShake(kFlashShake);
    }
}

void Punch::hideFlash() {
    if (parryLight) parryLight->SetEnabled(false);
    if (parryFlash) parryFlash->SetActive(false);
}

void Punch::CoinFlip() {
    // Limited to a ready arm, so the flip does not break into a punch that is still playing.
    if (ready && anim) anim->SetTrigger("CoinFlip");
}

void Punch::EquipAnimation() {
    if (anim) anim->SetTrigger("Equip");
}

// The crosshair is the centre of the first-person camera's picture; that point goes through
// the UI's own raycast, so world-space screens are hit where they are drawn. The first
// graphic of a world-space screen under it that answers the pointer takes it.
void Punch::Tap() {
    using namespace engine;
    PointerEventData e;
    const Camera* view = cam ? cam->gameObject()->GetComponent<Camera>() : nullptr;
    if (!view) view = Camera::main();
    // A camera drawing into a low-resolution target is shown over the whole screen, and the
    // UI's raycast reads pointer positions as screen points: its centre is the screen's.
    const RenderSystem* rs = RenderSystem::Find();
    if (view && view->targetTexture && rs && rs->screenWidth() > 0) {
        e.position = {rs->screenWidth() * 0.5f, rs->screenHeight() * 0.5f};
    } else {
        const Rect px = view ? view->pixelRect() : Rect{};
        e.position = {px.x + px.width * 0.5f, px.y + px.height * 0.5f};
    }
    e.pressPosition = e.position;
    GameObject* over = nullptr;
    // Without a camera the target stays null. The code below still runs, so a screen entered
    // earlier gets its exit and a pending press its release.
    if (EventSystem* es = view ? EventSystem::current() : nullptr) {
        for (const RaycastResult& hit : es->RaycastAll(e.position)) {
            GameObject* go = hit.gameObject.get();
            const Graphic* g = hit.graphic.get();
            const Canvas* canvas = g ? g->canvas() : nullptr;
            // Overlay canvases such as a HUD also lie under the screen centre; skipping them lets
            // the tap reach the screen in the world behind.
            if (!canvas || canvas->rootCanvas().renderMode != RenderMode::WorldSpace) continue;
            if (FindHandler<PointerDownHandler>(go) || FindHandler<PointerEnterHandler>(go) ||
                FindHandler<PointerClickHandler>(go)) {
                over = go;
                e.pointerCurrentRaycast = hit;
                break;
            }
        }
    }
    // Exit and enter are sent only when the target changes, the old one first, so no two screens
    // count as hovered at once.
    if (over != tapOver_.get()) {
        if (GameObject* old = tapOver_.get()) ExecuteHierarchy<PointerExitHandler>(old, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
        tapOver_ = over;
        e.pointerEnter = over;
        if (over) ExecuteHierarchy<PointerEnterHandler>(over, [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
    const bool held = NewInput::GetButtonDown("Fire1");
    // tapHeld_ still has last frame's state, so a press acts only on the change from up to down.
    // One begun away from any screen does not press a screen that the crosshair reaches later.
    if (held && !tapHeld_ && over) {
        e.pointerPress = over;
        GameObject* took = ExecuteHierarchy<PointerDownHandler>(over, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
        // A control that handles clicks but not presses returns nothing from the first call. Its
        // click handler is remembered instead, or the release would have no target and the click
        // would be lost.
        tapPress_ = took ? took : FindHandler<PointerClickHandler>(over);
    } else if (!held && tapHeld_) {
        GameObject* pressed = tapPress_.get();
        tapPress_ = nullptr;
        if (pressed) {
            Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
            // A click needs press and release on the same handler. Pressing a button and sliding
            // off it before letting go gives it the release but no click.
            if (over && FindHandler<PointerClickHandler>(over) == pressed)
                Execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
        }
    }
    tapHeld_ = held;
}

// Leaving shop mode lets go of whatever the tap was on, so no screen is left mid-press.
void Punch::StopTapping() {
    using namespace engine;
    PointerEventData e;
    // The release is sent without a click, so leaving the shop in mid-press does not trigger the
    // button.
    if (GameObject* pressed = tapPress_.get()) Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    if (GameObject* old = tapOver_.get()) ExecuteHierarchy<PointerExitHandler>(old, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
    tapPress_ = nullptr;
    tapOver_ = nullptr;
    tapHeld_ = false;
}

void Punch::ShopMode() {
    shopping = true;
    ++shopRequests;
}

void Punch::StopShop() {
    shopRequests = ShopStopCount(shopRequests);
    if (shopRequests <= 0) shopping = false;
}

void Punch::ActiveEnd() {
    if (trail) trail->widthMultiplier = 0;
}

// Being ready is not enough to punch again: Update also waits for fistCooldown to reach zero.
// Clearing holdingInput means a key still held from this swing cannot give the next one its blast.
void Punch::ReadyToPunch() {
    ready = true;
    returnToOrigRot = true;
    holdingInput = false;
}

void Punch::BlastCheck() {
    if (!holdingInput) return;
    // Cleared at once, so a single press yields at most one blast.
    holdingInput = false;
    if (anim) anim->SetTrigger("PunchBlast");
    if (blastWave)
        engine::Instantiate(blastWave.get(), transform()->position() + transform()->forward() * kBlastAhead,
                            transform()->rotation());
}

void Punch::Eject() {
    // Without an ejector nothing happens; with an ejector but no shell the sound still plays.
    if (!shellEjector) return;
    if (auto* a = shellEjector->gameObject()->GetComponent<engine::AudioSource>()) a->Play();
    if (!shell) return;
    engine::Transform* e = shellEjector.get();
    for (float side : {kShellSide, -kShellSide}) {
        engine::Quaternion rot = e->rotation() * engine::Quaternion::AngleAxis(
                                                     static_cast<float>(engine::Random::Range(-45, 45)), engine::Vector3::forward());
        engine::GameObject* s = engine::Instantiate(shell.get(), e->position() + e->right() * side, rot);
        // VelocityChange ignores mass, so the numbers are speeds. With an upright ejector and a
        // draw of 8, a shell leaves at about 4.6 forward and 8.6 upward. Part of the lift uses the
        // world's up axis, so shells still tend to rise when the arm is tilted.
        if (auto* body = s ? s->GetComponent<engine::Rigidbody>() : nullptr)
            body->AddForce((e->forward() / 1.75f + e->up() / 2 + engine::Vector3::up() / 1.75f) *
                               static_cast<float>(engine::Random::Range(8, 12)),
                           engine::ForceMode::VelocityChange);
    }
}

void Punch::Describe(engine::Schema<Punch>& s) {
    s.field("type", &Punch::type)
        .field("hitter", &Punch::hitter)
        .field("damage", &Punch::damage)
        .field("screenShakeMultiplier", &Punch::screenShakeMultiplier)
        .field("force", &Punch::force)
        .field("tryForExplode", &Punch::tryForExplode)
        .field("cooldownCost", &Punch::cooldownCost)
        .field("ready", &Punch::ready)
        .field("deflectionLayerMask", &Punch::deflectionLayerMask)
        .field("ignoreEnemyTrigger", &Punch::ignoreEnemyTrigger)
        .field("environmentMask", &Punch::environmentMask)
        .field("parriedProjectileHitObject", &Punch::parriedProjectileHitObject)
        .field("dustParticle", &Punch::dustParticle)
        .field("normalHit", &Punch::normalHit)
        .field("heavyHit", &Punch::heavyHit)
        .field("specialHit", &Punch::specialHit)
        .field("blastWave", &Punch::blastWave)
        .field("shell", &Punch::shell)
        .field("shellEjector", &Punch::shellEjector)
        .field("holder", &Punch::holder)
        .field("holding", &Punch::holding)
        .field("heldItem", &Punch::heldItem)
        .field("parries", &Punch::parries)
        .field("parryFlashes", &Punch::parryFlashes)
        .field("anim", &Punch::anim)
        .op("Parry", &Punch::Parry)
        .op("ParryFlash", &Punch::ParryFlash)
        .op("hideFlash", &Punch::hideFlash)
        .op("CoinFlip", &Punch::CoinFlip)
        .op("EquipAnimation", &Punch::EquipAnimation)
        .op("ShopMode", &Punch::ShopMode)
        .op("StopShop", &Punch::StopShop)
        .op("ActiveStart", &Punch::ActiveStart)
        .op("ActiveEnd", &Punch::ActiveEnd)
        .op("ReadyToPunch", &Punch::ReadyToPunch)
        .op("BlastCheck", &Punch::BlastCheck)
        .op("Eject", &Punch::Eject);
}

ENGINE_REGISTER(Punch);

}  // namespace game
