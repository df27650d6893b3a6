/*
 * Runs a spider enemy that drifts after the player, fires bursts and charged beams, and falls as a
 * crushing corpse when killed. Update turns the head, then either grows the charge or, while
 * beamCharge is exactly 0, calls Hunt, which picks a burst or a beam. A beam goes through
 * ChargeBeam, BeamChargeEnd, BeamFire and StopWaiting, linked by timers, with beamCharge held at 1
 * from full charge until the rest is over. Damage arrives through GetHurt, which also handles the
 * parry and leads to Die; after that the collision handler lands the body. A separate trigger
 * object follows the body and passes on what it touches, so that the falling corpse can crush
 * other enemies.
 */
#include "bosses/SpiderBody.h"
#include "bosses/EnrageEffect.h"
#include "combat/Bloodsplatter.h"
#include "combat/Combat.h"
#include "combat/Explosion.h"
#include "combat/GoreZone.h"
#include "combat/Projectile.h"
#include "combat/Punch.h"
#include "enemies/Deaths.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Gore.h"
#include "enemies/Services.h"
#include "enemies/Style.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/NewMovement.h"
#include "world/ActivateNextWave.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kBurstWait = 5;           // fifths of a second between bursts
constexpr int kBurstShots = 5;            // more than this many shots end a burst
constexpr float kShotGap = 0.1f;          // seconds between a burst's shots
constexpr float kFacingSlack = 1;         // degrees: near enough facing the player to fire
constexpr float kCloseRange = 10;         // nearer than this it fires whatever its facing
constexpr float kBeamRange = 50;          // farther than this it never charges a beam
constexpr float kBeamOddsPerHealth = 0.4f;
constexpr float kSureBeam = 5;            // above this many plain bursts the next start is a beam
constexpr float kChargeRate = 0.5f;       // beam charge per second at normal speed
constexpr float kAimTime = 0.5f;          // seconds between the aim and the beam: the parry window
constexpr float kRestTime = 1;            // seconds after the last beam before it hunts again
constexpr float kDriftSpeed = 3.5f;
constexpr float kBlastDamage = 50;
constexpr float kBeamBlastSize = 2.25f, kParryBlastSize = 1.75f;
constexpr float kParryExtraDamage = 5;
constexpr float kBloodHeal = 30;
constexpr float kCrushDamage = 999999;    // nothing survives a falling corpse
constexpr float kLandingSink = 1.5f;
constexpr float kLandingShake = 2;
constexpr float kEnrageScale = 0.2f;

// Two points that coincide give no direction to look along, so they yield the identity rotation.
engine::Quaternion Facing(engine::Vector3 from, engine::Vector3 to) {
    const engine::Vector3 d = to - from;
    return d.magnitude() > 0.0001f ? engine::Quaternion::LookRotation(d) : engine::Quaternion::identity();
}
}  // namespace

// Until Start finds an animator, and for a model without one, the body's own transform serves as
// the head. BreakCorpse depends on telling the two apart.
engine::Transform* SpiderBody::Head() const { return headModel ? headModel.get() : transform(); }

void SpiderBody::Start() {
    burstCharge = kBurstWait;
    player = engine::GameObject::FindWithTag(tag::Player);
    if (player) nmov = player->GetComponent<NewMovement>();
    if (engine::GameObject* c = engine::GameObject::FindWithTag(tag::MainCamera)) cam = c->transform();
    nma = GetComponent<engine::NavMeshAgent>();
    eid = GetComponent<EnemyIdentifier>();
    difficulty = services::Difficulty();
    // Taken once from the health set on the template; enraging and the double beam compare against
    // half of it.
    maxHealth = health;
    // Above difficulty 2 this shortens both the wait between bursts and the beam charge by a
    // fifth.
    if (difficulty > 2) coolDownMultiplier = 1.25f;
    // Kept so that Die can take the enraged look off the corpse.
    if (smr) origMaterial = smr->sharedMaterial();
    gz = GetComponentInParent<GoreZone>(true);
    if (auto* anim = GetComponentInChildren<engine::Animator>()) headModel = anim->transform();
    // Turn rotates the head by hand, so the agent must not steer the rotation as well.
    if (nma) nma->updateRotation = false;
}

// Turns the head to the player, or to the beam's aim while it charges and fires.
void SpiderBody::Turn(float dt) {
    engine::Transform* head = Head();
    const engine::Quaternion now = head->rotation();
    // This also covers the charge itself, so the head tracks the player until the beam is full.
    // The step grows with the angle: 30 degrees off turns at 600 degrees per second, and the added
    // 10 keeps it from crawling near the end.
    if (beamCharge < 1) {
        const float a = engine::Quaternion::Angle(now, followPlayerRot);
        head->SetRotation(engine::Quaternion::RotateTowards(now, followPlayerRot, (a + 10) * dt * 15));
    } else if (rotating) {
        // Locked on the predicted spot during the aim. Without the added 10 the turn eases out,
        // slowing as the angle closes.
        const float a = engine::Quaternion::Angle(now, predictedRot);
        head->SetRotation(engine::Quaternion::RotateTowards(now, predictedRot, a * dt * 20));
    } else if (player) {
        // The beam has been fired but the rest, or the wait for a second beam, is not over: the
        // head follows the player again, more slowly than in the hunt.
        predictedRot = Facing(transform()->position(), player->transform()->position());
        const float a = engine::Quaternion::Angle(now, predictedRot);
        head->SetRotation(engine::Quaternion::RotateTowards(now, predictedRot, (a + 10) * dt * 10));
    }
}

void SpiderBody::Update() {
    if (!player) return;
    const float dt = engine::Time::deltaTime;
    // Hunt and Turn both read this, so it has to be refreshed before either runs.
    followPlayerRot = Facing(transform()->position(), player->transform()->position());
    if (dead) return;
    Turn(dt);
    // currentEnrageEffect doubles as the enraged flag, so a successful enrage is not repeated.
    if (difficulty > 2 && !currentEnrageEffect && health < maxHealth / 2) Enrage();
    // The flag pairs one request with one release, made by Die or OnDisable. After being disabled,
    // the spider asks again on its next Update.
    if (!requestedMusic) {
        requestedMusic = true;
        services::RequestBattleMusic();
    }
    if (charging) {
        // A full charge takes 2 seconds, or 1.6 with the multiplier at 1.25.
        const float next = beamCharge + coolDownMultiplier * kChargeRate * dt;
        if (next < 1) {
            // The agent is halted where it stands, so the spider does not drift on while charging.
            if (nma && nma->enabled()) {
                nma->speed = 0;
                nma->SetDestination(transform()->position());
                nma->isStopped = true;
            }
            beamCharge = next;
            // Size, pitch and light all follow the charge: halfway, the scale is 1.25, the pitch 1
            // and the intensity 15.
            if (currentCE) currentCE->transform()->SetLocalScale(engine::Vector3::one() * (beamCharge * 2.5f));
            if (ceAud) ceAud->pitch = beamCharge * 2;
            if (ceLight) ceLight->intensity = beamCharge * 30;
        } else {
            // Set to exactly 1, which keeps the hunt closed and moves Turn off its first branch
            // until StopWaiting resets it.
            beamCharge = 1;
            charging = false;
            BeamChargeEnd();
        }
        return;
    }
    // Nonzero here means a beam is being aimed, fired or rested from, and its timers are in
    // charge.
    if (beamCharge != 0) return;
    Hunt(dt);
}

// Drifts after the player and fires its bursts, now and then starting a beam instead.
void SpiderBody::Hunt(float dt) {
    if (nma) {
        // BeamChargeEnd switched the agent off, so it is brought back before its speed and target
        // are set.
        if (!nma->enabled()) nma->SetEnabled(true);
        nma->isStopped = false;
        nma->speed = kDriftSpeed;
        if (nma->isOnNavMesh()) nma->SetDestination(player->transform()->position());
    }
    // The count must exceed 5, so a burst is six shots. burstCharge stays at 0 throughout the
    // burst and is refilled only here, which starts the pause.
    if (currentBurst > kBurstShots && burstCharge == 0) {
        burstCharge = kBurstWait;
        currentBurst = 0;
    }
    // Falls from 5 to 0 in 1 second, or 0.8 with the multiplier at 1.25. It lands on exactly 0,
    // which the tests around it rely on.
    if (burstCharge > 0) burstCharge = std::max(0.0f, engine::Mathf::MoveTowards(burstCharge, 0, dt * coolDownMultiplier * 5));
    if (!readyToShoot || burstCharge != 0) return;
    const engine::Vector3 here = transform()->position();
    const engine::Vector3 to = player->transform()->position() - here;
    const float distance = to.magnitude();
    const bool facing = engine::Quaternion::Angle(Head()->rotation(), followPlayerRot) < kFacingSlack;
    // Farther away the head must first be within a degree of the player; nearer than 10 units the
    // angle is ignored.
    if (!facing && distance >= kCloseRange) return;
    // The ray stops at the player, so only something in the aim mask between the two holds the
    // fire.
    if (engine::Physics::Raycast(here, to, distance, aimlm.value, engine::QueryTriggerInteraction::Ignore)) return;
    // A burst already begun goes on without a new draw; the choice between burst and beam falls
    // only on the first shot.
    if (currentBurst > 0) {
        ShootProj();
        return;
    }
    // The odds rise as health falls and as bursts pass without a beam: at 50 health the draw is
    // from 0 to 20, so a beamProbability of 3 gives 15 percent, while at 25 health it gives 30.
    const float r = engine::Random::Range(0.0f, health * kBeamOddsPerHealth);
    // The range limit holds even for a beam that is due; out of range it fires a burst and the
    // count keeps rising.
    if ((r < beamProbability || beamProbability > kSureBeam) && distance <= kBeamRange) {
        ChargeBeam();
        // This condition is the one for enraging, so the hardened spider fires two beams from one
        // charge.
        if (difficulty > 2 && health < maxHealth / 2) beamsAmount = 2;
        // At 10 health or less the count restarts at 1, not 0, so the very next start can be a
        // beam again: at 10 health that is a 25 percent chance.
        beamProbability = health > 10 ? 0.0f : 1.0f;
    } else {
        ShootProj();
        beamProbability += 1;
    }
}

void SpiderBody::ShootProj() {
    // Counted even if nothing could be spawned, so a burst still comes to its end.
    ++currentBurst;
    engine::Transform* from = mouth ? mouth.get() : transform();
    currentProj = combat::Spawn(proj, from->position(), Head()->rotation());
    if (currentProj) {
        // Aimed at the camera, which is the player's eye point, rather than along the head's
        // facing.
        if (cam) currentProj->transform()->LookAt(cam->position());
        if (auto* p = currentProj->GetComponent<Projectile>()) {
            p->safeEnemyType = EnemyType::Spider;
            if (difficulty > 2) p->speed *= 1.25f;
        }
    }
    // Closed until the timer reopens it, which spaces the shots out; Hunt would otherwise fire one
    // a frame.
    readyToShoot = false;
    Invoke("ReadyToShoot", kShotGap);
}

void SpiderBody::ReadyToShoot() { readyToShoot = true; }

void SpiderBody::ChargeBeam() {
    // Set before the effect is looked for, so a spider without a charge effect still charges and
    // fires.
    charging = true;
    engine::Transform* at = mouth ? mouth.get() : transform();
    if (!chargeEffect) return;
    currentCE = engine::Instantiate(chargeEffect.get(), at, false);
    if (!currentCE) return;
    // Starts at nothing and is grown by Update; as a child of the mouth it turns with the head.
    currentCE->transform()->SetLocalScale(engine::Vector3::zero());
    ceAud = currentCE->GetComponent<engine::AudioSource>();
    ceLight = currentCE->GetComponent<engine::Light>();
}

// Called by Update when the charge is full, and by timer from BeamFire when a second beam is to
// follow. It fixes the target, so the player can still dodge during the aim.
void SpiderBody::BeamChargeEnd() {
    // The charge sound carries on if another beam is coming.
    if (beamsAmount <= 1 && ceAud) ceAud->Stop();
    if (player) {
        // Leads the player by half a second of his movement, as long as the aim lasts, with
        // vertical speed halved: a velocity of (10, 4, 0) shifts the target by (5, 1, 0). The
        // literal 0.5 and kAimTime belong together.
        engine::Vector3 v = nmov && nmov->rb ? nmov->rb->velocity() : engine::Vector3::zero();
        v.y *= 0.5f;
        predictedPlayerPos = player->transform()->position() + v * 0.5f;
    }
    // The agent stays off through aim, beam and rest, until Hunt enables it again.
    if (nma) nma->SetEnabled(false);
    predictedRot = Facing(transform()->position(), predictedPlayerPos);
    rotating = true;
    engine::Transform* at = mouth ? mouth.get() : transform();
    if (engine::GameObject* s = combat::Spawn(spark, at->position(), at->rotation())) s->transform()->LookAt(predictedPlayerPos);
    Invoke("BeamFire", kAimTime);
    // Opens the parry window, which closes when BeamFire runs, on a parry or on death.
    parryable = true;
}

// One explosion template serves both uses. A parried blast is marked safe for the player and able
// to hurt enemies; the beam's own is marked as an enemy's and grows larger. The damage is
// overwritten, while maxSize is scaled from the template's value.
void SpiderBody::SpawnBlastAt(engine::Vector3 at, engine::Quaternion rot, bool parried) {
    currentExplosion = combat::Spawn(beamExplosion, at, rot);
    if (!currentExplosion) return;
    for (Explosion* e : currentExplosion->GetComponentsInChildren<Explosion>(true)) {
        e->damage = static_cast<int>(kBlastDamage);
        if (parried) {
            e->safeForPlayer = true;
            e->friendlyFire = true;
            e->maxSize *= kParryBlastSize;
        } else {
            e->enemy = true;
            e->maxSize *= kBeamBlastSize;
        }
    }
}

void SpiderBody::BeamFire() {
    parryable = false;
    if (dead) return;
    engine::Transform* at = mouth ? mouth.get() : transform();
    const engine::Vector3 start = at->position();
    const engine::Vector3 dir = predictedPlayerPos - start;
    // Used when the ray meets nothing. The direction is not normalized, so the length scales with
    // the distance: a target 20 units away puts the end 10000 units out.
    engine::Vector3 end = start + dir * 500;
    engine::Vector3 normal = -dir.normalized();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(start, dir, hit, engine::Physics::kInfinity, aimlm.value,
                                 engine::QueryTriggerInteraction::Ignore)) {
        end = hit.point;
        normal = hit.normal;
    }
    currentBeam = combat::Spawn(spiderBeam, start, at->rotation());
    if (currentBeam)
        if (auto* lr = currentBeam->GetComponentInChildren<engine::LineRenderer>(true)) {
            lr->SetPositionCount(2);
            lr->SetPosition(0, start);
            lr->SetPosition(1, end);
        }
    // Moves the blast one unit from the hit point towards the spider, so it does not start inside
    // the surface.
    const engine::Vector3 back = (transform()->position() - end).normalized();
    SpawnBlastAt(end + back, Facing(engine::Vector3::zero(), normal), false);
    rotating = false;
    // The second beam aims after half a second and fires half a second later, from the same
    // charge, so the player must move twice. The count is back at 1 afterwards.
    if (beamsAmount > 1) {
        --beamsAmount;
        if (ceAud) {
            ceAud->pitch = 4;
            ceAud->volume = 1;
        }
        Invoke("BeamChargeEnd", kAimTime);
    } else {
        // Only the last beam removes the charge effect and starts the rest.
        if (currentCE) engine::Destroy(currentCE.get());
        Invoke("StopWaiting", kRestTime);
    }
}

void SpiderBody::StopWaiting() {
    // Zero is what lets Update hunt again.
    if (!dead) beamCharge = 0;
}

// The multiplier is the damage itself. The weapon name is read from the identifier, so it must be
// set there before this is called.
void SpiderBody::GetHurt(engine::GameObject* target, engine::Vector3, float multiplier, float, engine::Vector3 hitPoint) {
    const std::string hitter = eid ? eid->hitter : std::string();
    const bool bloodOn = services::BloodOn();
    engine::Transform* goreBox = gore::Container(gameObject(), false);
    if (engine::GameObject* blood = combat::Spawn(smallBlood, hitPoint, engine::Quaternion::identity())) {
        if (goreBox) blood->transform()->SetParent(goreBox, true);
        if (auto* b = blood->GetComponent<Bloodsplatter>()) {
            // Only hits of at least 1 damage give blood worth 30, so weak ticks do not heal as
            // much as real hits.
            if (multiplier >= 1) b->hpAmount = static_cast<int>(kBloodHeal);
            if (!dead) b->GetReady();
        }
        if (!bloodOn)
            if (auto* ps = blood->GetComponentInChildren<engine::ParticleSystem>(true)) ps->Stop();
    }
    if (hitter != "shotgun" && hitter != "drill") {
        engine::Transform* head = Head();
        const engine::Quaternion toHead = Facing(hitPoint, head->position()) * engine::Quaternion::Euler(180, 180, 180);
        if (engine::GameObject* drip = combat::Spawn(dripBlood, hitPoint, toHead)) {
            // Attached to the head, so the wound keeps its place as the head turns.
            drip->transform()->SetParent(head, true);
            if (!bloodOn)
                if (auto* ps = drip->GetComponentInChildren<engine::ParticleSystem>(true)) ps->Stop();
        }
    }
    // A corpse still bleeds but loses no health; a ground slam shatters it.
    if (dead) {
        if (hitter == "ground slam") BreakCorpse();
        return;
    }
    health -= multiplier;
    const bool killed = health <= 0;
    // Only a punch or a point-blank shotgun hit during the aim counts as a parry. It costs 5
    // health on top of the hit, so a hit of 1 takes 6.
    if (parryable && (hitter == "shotgunzone" || hitter == "punch")) {
        parryable = false;
        if (cam)
            if (Punch* arm = cam->GetComponentInChildren<Punch>(true)) arm->Parry();
        SpawnBlastAt(Head()->position(), engine::Quaternion::identity(), true);
        health -= kParryExtraDamage;
        // An enraged spider is hurt by the parry but still fires. Otherwise the beam is cancelled,
        // and StopWaiting must be scheduled here because BeamFire, which normally does it, will
        // not run.
        if (!currentEnrageEffect) {
            CancelInvoke("BeamFire");
            Invoke("StopWaiting", kRestTime);
            if (currentCE) engine::Destroy(currentCE.get());
        }
    }
    enemystyle::HitCalculator(hitter, "spider", "", killed, gameObject());
    (void)target;
    if (health <= 0) {
        dead = true;
        Die();
    }
}

// Called only from Die, whose guard keeps a kill from being counted twice for the player or the
// wave.
void SpiderBody::CountKill() {
    deaths::CountKill(gameObject());
    if (auto* wave = GetComponentInParent<ActivateNextWave>(true)) ++wave->deadEnemies;
}

void SpiderBody::Die() {
    if (falling || corpseBroken) return;  // a second kill of a corpse changes nothing
    dead = true;
    falling = true;
    parryable = false;
    // Drops pending shots, beams and rests, so no timer acts on the corpse.
    CancelInvoke();
    // The falling body sits on a child object; its physics takes over from here, with the agent
    // removed below.
    rb = GetComponentInChildren<engine::Rigidbody>();
    if (rb) {
        rb->SetKinematic(false);
        rb->SetUseGravity(true);
    }
    // The leg rig: every child of the root between the body (first) and the last one.
    if (engine::Transform* root = transform()->parent()) {
        const int n = root->childCount();
        // With six children, those at 1 to 4 go and 0 and 5 stay.
        for (int i = 1; i < n - 1; ++i) engine::Destroy(root->GetChild(i)->gameObject());
    }
    if (currentCE) engine::Destroy(currentCE.get());
    if (nma) engine::Destroy(nma.get());
    CountKill();
    if (requestedMusic) {
        // Cleared together with the release, so OnDisable does not release the music a second
        // time.
        requestedMusic = false;
        services::ReleaseBattleMusic();
    }
    if (currentEnrageEffect) {
        if (smr && origMaterial) smr->SetSharedMaterial(origMaterial);
        engine::Destroy(currentEnrageEffect.get());
    }
    const std::string hitter = eid ? eid->hitter : std::string();
    // These two kills leave no corpse to fall. It comes last, after the kill has been counted and
    // the music released.
    if (hitter == "ground slam" || hitter == "breaker") BreakCorpse();
}

void SpiderBody::BreakCorpse() {
    if (corpseBroken) return;
    corpseBroken = true;
    engine::Transform* head = Head();
    if (engine::GameObject* bits = combat::Spawn(breakParticle, head->position(), head->rotation()))
        if (engine::Transform* gibs = gore::Container(gameObject(), true)) bits->transform()->SetParent(gibs, true);
    // Without a separate head model the head is this very object, which must not be destroyed
    // here.
    if (head != transform()) engine::Destroy(head->gameObject());
}

void SpiderBody::OnCollisionEnter(const engine::Collision& c) {
    // Collisions matter only between death and landing, so a living or settled body ignores them.
    if (!falling || !c.gameObject) return;
    if (c.gameObject->CompareTag("Floor")) {
        if (rb) {
            // Frozen where it lands, so it neither slides nor rolls.
            rb->SetKinematic(true);
            rb->SetUseGravity(false);
        }
        engine::Transform* head = Head();
        combat::Spawn(impactParticle, head->position(), head->rotation());
        // The decal needs a contact point; without one the landing still goes through.
        if (!c.contacts.empty()) {
            const engine::Vector3 n = c.contacts.front().normal;
            const engine::Quaternion spriteRot = engine::Quaternion::Euler(n.x + 90, n.y, n.z);
            // Raised a little, so the decal does not flicker within the floor's surface.
            if (engine::GameObject* decal = combat::Spawn(impactSprite, c.contacts.front().point + engine::Vector3(0, 0.1f, 0), spriteRot))
                if (engine::Transform* box = gore::Container(gameObject(), false)) decal->transform()->SetParent(box, true);
        }
        // Sunk along the head's own down direction, so a tilted corpse settles into the floor at
        // its tilt.
        head->SetPosition(head->position() - head->up() * kLandingSink);
        // Ends the crushing: TriggerHit ignores contacts from now on.
        falling = false;
        // Living enemies then path around the corpse.
        if (rb)
            if (auto* obstacle = rb->GetComponent<engine::NavMeshObstacle>()) obstacle->SetEnabled(true);
        combat::Shake(kLandingShake);
    } else if (c.gameObject->CompareTag("Moving")) {
        // A moving surface would slide away from under a frozen corpse, so it shatters there
        // instead of settling.
        BreakCorpse();
        combat::Shake(kLandingShake);
    }
}

void SpiderBody::TriggerHit(engine::Collider& other) {
    // The trigger follows the spider in life too, and those touches must do nothing.
    if (!falling) return;
    engine::GameObject* go = other.gameObject();
    // The collider may belong to the enemy's root or to one of its parts; the link on a part leads
    // to the owner.
    EnemyIdentifier* victim = go->GetComponent<EnemyIdentifier>();
    if (!victim)
        if (auto* link = go->GetComponent<EnemyIdentifierIdentifier>()) victim = link->eid.get();
    // The corpse's own colliders touch the trigger as well and must not count as a victim.
    if (!victim || victim == eid.get()) return;
    // A main collider names no hit zone, and a body ignores a hit outside its zones: the crush
    // lands on the enemy's first hit collider instead, as the nail shock does.
    engine::GameObject* part = go;
    // Specific tags are kept as the hit part. For the two general ones the first linked part other
    // than the victim's own object is taken, and if there is none, the touched object stays.
    if (go->CompareTag("Untagged") || go->CompareTag("Enemy"))
        for (auto* link : victim->GetComponentsInChildren<EnemyIdentifierIdentifier>(true))
            if (link->gameObject() != victim->gameObject()) {
                part = link->gameObject();
                break;
            }
    victim->DeliverDamage(part, engine::Vector3::zero(), part->transform()->position(), kCrushDamage, true, 0);
}

void SpiderBody::Enrage() {
    if (dead) return;
    if (smr && enrageMaterial) smr->SetSharedMaterial(enrageMaterial);
    // The remaining renderers get the second material; the main one is left out so it keeps the
    // first.
    if (enrageMaterial2)
        for (auto* r : GetComponentsInChildren<engine::Renderer>(true))
            if (r != smr.get()) r->SetSharedMaterial(enrageMaterial2);
    currentEnrageEffect = EnrageEffect::SpawnOn(enrageEffect, Head(), kEnrageScale);
}

// Covers a spider switched off alive, which would otherwise keep the battle music requested. A
// dead one has already released it in Die.
void SpiderBody::OnDisable() {
    if (dead || !requestedMusic) return;
    requestedMusic = false;
    services::ReleaseBattleMusic();
}

// ReadyToShoot, BeamFire, BeamChargeEnd and StopWaiting are started through Invoke by these same
// names, so string and entry must change together.
void SpiderBody::Describe(engine::Schema<SpiderBody>& s) {
    s.field("health", &SpiderBody::health)
        .field("aimlm", &SpiderBody::aimlm)
        .field("mouth", &SpiderBody::mouth)
        .field("proj", &SpiderBody::proj)
        .field("chargeEffect", &SpiderBody::chargeEffect)
        .field("spark", &SpiderBody::spark)
        .field("spiderBeam", &SpiderBody::spiderBeam)
        .field("beamExplosion", &SpiderBody::beamExplosion)
        .field("smallBlood", &SpiderBody::smallBlood)
        .field("dripBlood", &SpiderBody::dripBlood)
        .field("impactParticle", &SpiderBody::impactParticle)
        .field("impactSprite", &SpiderBody::impactSprite)
        .field("breakParticle", &SpiderBody::breakParticle)
        .field("enrageEffect", &SpiderBody::enrageEffect)
        .field("enrageMaterial", &SpiderBody::enrageMaterial)
        .field("enrageMaterial2", &SpiderBody::enrageMaterial2)
        .field("smr", &SpiderBody::smr)
        .field("dead", &SpiderBody::dead)
        .field("burstCharge", &SpiderBody::burstCharge)
        .field("beamProbability", &SpiderBody::beamProbability)
        .field("beamCharge", &SpiderBody::beamCharge)
        .op("ReadyToShoot", &SpiderBody::ReadyToShoot)
        .op("BeamFire", &SpiderBody::BeamFire)
        .op("BeamChargeEnd", &SpiderBody::BeamChargeEnd)
        .op("StopWaiting", &SpiderBody::StopWaiting);
}

void SpiderBodyTrigger::Start() {
    // The body is looked for among everything under the shared parent, inactive objects included.
    if (engine::Transform* parent = transform()->parent()) spbody = parent->gameObject()->GetComponentInChildren<SpiderBody>(true);
}

void SpiderBodyTrigger::Update() {
    SpiderBody* body = spbody.get();
    // Not being a child of the body, the trigger has to remove itself once the body is gone.
    if (!body) {
        engine::Destroy(gameObject());
        return;
    }
    // Copied each frame, so the trigger area keeps up with the spider without being parented to
    // it.
    transform()->SetPositionAndRotation(body->transform()->position(), body->transform()->rotation());
    dead = body->dead;
}

void SpiderBodyTrigger::OnTriggerEnter(engine::Collider& other) {
    // Only colliders on the enemy trigger layer are passed on; whether they are crushed is decided
    // in TriggerHit.
    if (spbody && other.gameObject()->layer() == layer::EnemyTrigger) spbody->TriggerHit(other);
}

void SpiderBodyTrigger::Describe(engine::Schema<SpiderBodyTrigger>& s) { s.field("spbody", &SpiderBodyTrigger::spbody); }

ENGINE_REGISTER(SpiderBody);
ENGINE_REGISTER(SpiderBodyTrigger);

}  // namespace game
