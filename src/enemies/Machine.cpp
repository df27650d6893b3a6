/*
 * Runs the body of a machine enemy: hits, knock-back, falls, paired healing and death. GetHurt
 * sorts a hit by zone, lowers health and, at 0, hands over to DieSymbiotic while a partner is
 * linked or to DieOfHit otherwise; both can lead to GoLimp, which strips the steering parts and
 * frees the ragdoll. Update runs the timers, the healing and the fall speed, while FixedUpdate
 * hands the body from the agent to physics and back. The two share knockedBack, falling and
 * knockBackCharge, and limp marks the body as dead.
 */
#include "enemies/Machine.h"
#include <algorithm>
#include "bosses/SwordsMachine.h"
#include "enemies/BodyKit.h"
#include "enemies/Deaths.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyScanner.h"
#include "enemies/EnemySimplifier.h"
#include "enemies/Gore.h"
#include "enemies/GroundCheckEnemy.h"
#include "enemies/PlayerHits.h"
#include "enemies/Ragdoll.h"
#include "enemies/Services.h"
#include "enemies/Style.h"
#include "enemies/SwingCheck2.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

using bodykit::Zone;

namespace {
constexpr float kSpawnEffectHeight = 1.5f;
constexpr float kHealRate = 10;            // health per second toward the partner's
constexpr float kHeadDownTime = 6;         // seconds a head-downed machine lies before healing
constexpr float kBodyDownTime = 3;
constexpr float kStopHealingDelay = 1;     // seconds a fresh wreck's blood still heals
constexpr float kParrySpeed = 18;          // player speed above which a blast anywhere on the body parries
constexpr float kBlastParryFactor = 1.5f;
constexpr float kPunchParryDamage = 5;
constexpr float kKnockBackScale = 100;     // a hit's force is divided by this for the knock-back
// Downward speeds are negative, so faster means a smaller number: -70 splatters, -50 lands.
constexpr float kSplatterSpeed = -60;      // landing this fast or faster splatters
constexpr float kFallTrackDelay = 0.05f;
constexpr float kFallSpeedHold = 0.5f;
constexpr float kScreamGroundRay = 28;
constexpr float kScreamFallSpeed = -50;
constexpr float kBrakeFactor = 0.95f;
constexpr float kBrakeWear = 0.0005f;
constexpr float kKnockBackRestSpeed = 1;
constexpr float kKnockBackRetry = 0.5f;
constexpr int kLimbGiblets = 4, kSpreadLimbGiblets = 2, kChestGiblets = 2;

// The root's own body is left out because GoLimp destroys that one and frees only the parts.
std::vector<engine::Rigidbody*> RagdollBodies(engine::GameObject* root) {
    std::vector<engine::Rigidbody*> out;
    for (auto* body : root->GetComponentsInChildren<engine::Rigidbody>(true))
        if (body->gameObject() != root) out.push_back(body);
    return out;
}
}  // namespace

void Machine::Start() {
    player = engine::GameObject::FindWithTag(tag::Player);
    nma = GetComponent<engine::NavMeshAgent>();
    anim = GetComponentInChildren<engine::Animator>(true);
    eid = GetComponent<EnemyIdentifier>();
    sm = GetComponent<SwordsMachine>();
    gc = GetComponentInChildren<GroundCheckEnemy>(true);
    rb = GetComponent<engine::Rigidbody>();
    aud = GetComponent<engine::AudioSource>();
    ragdoll::IgnoreSelfCollisions(gameObject());
    // Kept for GoLimp, which falls back to it when no deadMaterial is set.
    if (smr) originalMaterial = smr->sharedMaterial();
    if (spawnIn && spawnEffect) {
        engine::Instantiate(spawnEffect.get(), transform()->position() + engine::Vector3(0, kSpawnEffectHeight, 0),
                            transform()->rotation());
        spawnIn = false;
    }
    // Read from the link once; afterwards the flag alone decides how the machine dies, and it is
    // cleared when the partner is found dead or gone.
    symbiotic = static_cast<bool>(symbiote);
    // Only a friendly brain ever reads what the scanner finds; a husk switches its own off alike.
    if (!sm || !sm->friendly) bodykit::SwitchOffScanners(gameObject());
    // A wreck placed in the level is no kill of the player's and its blood does not heal.
    if (limp) noheal = true;
}

// A machine without a ground check counts as standing on the ground.
bool Machine::OnGround() const { return !gc || gc->onGround; }

bool Machine::KeptWhole() const { return (symbiote && symbiote->health > 0) || dontDie; }

void Machine::Update() {
    knockBackCharge = engine::Mathf::MoveTowards(knockBackCharge, 0, engine::Time::deltaTime);
    if (!limp && healing && symbiotic && symbiote) {
        health = engine::Mathf::MoveTowards(health, symbiote->health, kHealRate * engine::Time::deltaTime);
        // MoveTowards stops exactly on its target, so the equality is reached. From 0 toward a
        // partner at 60, at 10 per second, that takes 6 s; if the partner loses health meanwhile,
        // the target sinks with it.
        if (health == symbiote->health) Revive();
    }
    if (falling && !noFallDamage && rb) UpdateFall();
    else if (!falling) fallTime = 0;
}

// Healing has reached the partner's health: up again when there is life to get up with.
// A partner that died meanwhile leaves nothing to heal toward, so the machine dies for good
// instead of standing up at 0 health.
void Machine::Revive() {
    healing = false;
    if (health <= 0 || (eid && eid->dead)) {
        symbiotic = false;
        // GoLimp runs only if the body is not limp already; clearing symbiotic above makes later
        // hits take the ordinary death path.
        if (!limp) GoLimp();
        if (eid) eid->dead = true;
        return;
    }
    if (sm) sm->downed = false;
}

// Judges a landing by the remembered fallSpeed rather than the current velocity, which the contact
// with the ground may already have stopped.
void Machine::UpdateFall() {
    fallTime += engine::Time::deltaTime;
    if (OnGround() && nma) {
        if (fallSpeed <= kSplatterSpeed) {
            if (eid) eid->Splatter();
        } else {
            Land();
        }
        return;
    }
    // Speeds from the first 0.05 s of a fall are not recorded.
    if (fallTime <= kFallTrackDelay) return;
    const float vy = rb->velocity().y;
    // A faster fall is stored at once and held for 0.5 s. Slower readings only use up that hold,
    // and when it runs out fallSpeed takes the current value. A drop at -65 that is checked just
    // before the ground therefore still splatters.
    if (vy < fallSpeed) {
        fallSpeed = vy;
        reduceFallTime = kFallSpeedHold;
        if (aud && !aud->isPlaying() && !limp) {
            const bool groundBelow = engine::Physics::Raycast(transform()->position(), engine::Vector3::down(),
                                                              kScreamGroundRay, lmask.value);
            // Screams only over a deep drop, with no ground within 28 below, or at a speed beyond
            // -50 whatever lies below. The isPlaying test above keeps it from restarting every
            // frame.
            if (!groundBelow || vy < kScreamFallSpeed) bodykit::Play(aud.get(), scream, 1, 0.8f, 1.2f, 78);
        }
    } else if (vy > fallSpeed) {
        reduceFallTime = engine::Mathf::MoveTowards(reduceFallTime, 0, engine::Time::deltaTime);
        if (reduceFallTime <= 0) fallSpeed = vy;
    }
    // Moving upward again wipes the remembered speed, so an earlier fall does not count against
    // the next landing.
    if (vy > 0) fallSpeed = 0;
}

void Machine::Land() {
    fallSpeed = 0;
    // Stops the voice only while it holds the scream, so other sounds on the same source play on.
    if (aud && scream && aud->clip == scream && aud->isPlaying()) aud->Stop();
    // A brain keeps its body dynamic: its lunges move it by velocity.
    bodykit::BackOnAgent(rb.get(), nma.get(), anim.get(), transform()->position(), !sm);
    falling = false;
}

void Machine::SetDynamic(bool dynamic) { bodykit::SetDynamic(rb.get(), dynamic); }

void Machine::FixedUpdate() {
    if (limp || !gc) return;
    const bool onGround = OnGround();
    // Frozen during a knock-back, so grounded keeps the value from before the hit.
    if (!knockedBack) grounded = onGround;
    if (knockedBack && rb) {
        // All three must hold: the charge has run down, the body is nearly still, and it is on the
        // ground. A body that is slow only at the top of its arc stays knocked back.
        if (knockBackCharge <= 0 && rb->velocity().magnitude() < kKnockBackRestSpeed && onGround) {
            StopKnockBack();
        } else {
            // Braking multiplies the sideways speed by 0.95 times brakes in each physics step, so
            // 10 becomes 9.5 with brakes at 1. juggleWeight is taken off the vertical speed in the
            // same step and pulls the body down harder.
            if ((eid && eid->useBrakes) || onGround) {
                // Once the charge is gone, contact with the ground wears brakes down by a 0.0005
                // share per step, from 1 to 0.9995, so the slowing grows slowly stronger.
                if (knockBackCharge <= 0 && onGround)
                    brakes = engine::Mathf::MoveTowards(brakes, 0, brakes * kBrakeWear);
                engine::Vector3 v = rb->velocity();
                rb->SetVelocity(
                    engine::Vector3(brakes * kBrakeFactor * v.x, v.y - juggleWeight, brakes * kBrakeFactor * v.z));
            } else {
                // In the air without useBrakes the velocity is left alone, and the wear starts
                // over at the next contact.
                brakes = 1;
            }
            // Repeated in each step of the knock-back so that the agent does not steer a body that
            // physics is moving.
            if (nma) nma->SetEnabled(false);
            SetDynamic(true);
        }
    }
    // Losing the ground starts a fall even without a knock-back. The falling flag makes this run
    // once per fall, until Land clears it.
    if (!onGround && !falling && nma) {
        SetDynamic(true);
        nma->SetEnabled(false);
        if (anim) {
            anim->speed = 1;
            anim->SetBool("Falling", true);
        }
        falling = true;
    }
}

// Only machines that nothing else steers are thrown about by hits: with an agent, only while
// a brain exists that is between actions.
void Machine::KnockBack(engine::Vector3 force) {
    if (nma && (!sm || sm->inAction)) return;
    if (nma) nma->SetEnabled(false);
    SetDynamic(true);
    // The charge adds up over several hits and drains by 1 per second in Update. PushBack is given
    // the old knockedBack value, so the flag may be set only afterwards.
    knockBackCharge += bodykit::PushBack(rb.get(), force, knockedBack, !OnGround());
    knockedBack = true;
    brakes = 1;
}

void Machine::StopKnockBack() {
    if (!nma) return;
    engine::Vector3 at;
    // With no navigation mesh below there is nowhere to put the agent. The charge is set to 0.5,
    // so FixedUpdate tries again about half a second later, and the body stays knocked back until
    // then.
    if (!bodykit::MeshPointBelow(transform()->position(), lmask.value, at)) {
        knockBackCharge = kKnockBackRetry;
        return;
    }
    knockedBack = false;
    juggleWeight = 0;
    bodykit::BackOnAgent(rb.get(), nma.get(), nullptr, at, !sm);
}

// Pushes the nearest rigid body at or above from. One already marked for destruction is passed
// over.
void Machine::PushRagdoll(engine::Transform* from, engine::Vector3 force) {
    if (!from) return;
    if (auto* body = from->gameObject()->GetComponentInParent<engine::Rigidbody>(true))
        if (!body->pendingDestroy()) body->AddForce(force);
}

// A parry lands on the brain: an enraged sword machine stays enraged longer, any other is
// knocked down.
void Machine::ParryBrain() {
    // Closed first, so one parry window rewards the player once.
    parryable = false;
    bodykit::RewardParry();
    if (!sm) sm = GetComponent<SwordsMachine>();
    if (!sm) return;
    if (sm->enraged) sm->Enrage();
    else sm->Knockdown(true);
}

// A body hit: a point-blank blast counts only on the chest when it kills, unless it meets the
// parry window, where it parries for half again its damage.
float Machine::BodyDamage(const engine::GameObject* target, Hitter h, float multiplier, float playerSpeed) {
    // Worked example for a blast with multiplier 4: outside the window it deals 4 on the chest at
    // 3 health, but 0 at 10 health or on another body part. In the window a parry deals 6, and a
    // blast that misses the chest at a player speed of 18 or less deals the plain 4.
    if (h != Hitter::ShotgunZone) return multiplier;
    const bool onChest = chest && target == chest.get();
    if (!parryable) return (onChest && health - multiplier <= 0) ? multiplier : 0;
    if (onChest || playerSpeed > kParrySpeed) {
        ParryBrain();
        return multiplier * kBlastParryFactor;
    }
    return multiplier;
}

void Machine::GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier,
                      engine::Vector3) {
    // Looked up again here because a hit can arrive before Start has run.
    if (!eid) eid = GetComponent<EnemyIdentifier>();
    if (!eid) return;
    if (!player) player = engine::GameObject::FindWithTag(tag::Player);
    const Hitter h = HitterOf(eid->hitter);
    // Remembered now, since GoLimp may set limp further down and the later steps must know whether
    // this hit met a living body.
    const bool wasAlive = !limp;
    // Only brainless machines are pushed from here, and this happens before the zone is checked,
    // so a hit on an untagged part can still move the body without hurting it. A force of 500 is
    // passed on as 5.
    if (force != engine::Vector3::zero() && wasAlive && !sm) {
        KnockBack(force / kKnockBackScale);
        // A heavy punch turns the air brakes off, so the body keeps its sideways speed until it
        // touches the ground.
        eid->useBrakes = h != Hitter::HeavyPunch;
    }

    const Zone zone = bodykit::ZoneOf(target);
    if (zone == Zone::None) return;
    float m = zone == Zone::Body ? BodyDamage(target, h, multiplier, playerhits::Speed(player.get()))
                                 : bodykit::ZoneDamage(zone, multiplier, critMultiplier);
    health -= m;

    if (h != Hitter::Fire) {
        // Decided after the damage is taken off, so a killing hit bleeds fully even when it dealt
        // less than 1.
        const bool big = m >= 1 || health <= 0;
        if (zone == Zone::Head) {
            bodykit::Burst(big ? headBlood : smallBlood, target->transform()->position(), gameObject(), h, noheal);
        } else {
            const auto blood = bodykit::HitBlood(big, h, target->CompareTag(tag::EndLimb));
            if (blood != bodykit::Blood::None)
                bodykit::Burst(blood == bodykit::Blood::Big ? limbBlood : smallBlood, target->transform()->position(),
                               gameObject(), h, noheal);
        }
    }

    if (health <= 0) {
        if (symbiotic) DieSymbiotic(static_cast<int>(zone), target, force, wasAlive);
        else DieOfHit(static_cast<int>(zone), target, h, force, m, wasAlive);
    }

    if (h == Hitter::Punch && parryable) {
        health -= kPunchParryDamage;
        ParryBrain();
    }

    // symbiotic is read afresh: DieSymbiotic may just have cleared it, and then the hit that ends
    // a paired machine severs the part as well.
    if (!symbiotic && health <= 0) {
        if (target->CompareTag(tag::Limb) || target->CompareTag(tag::Head)) Sever(target);
        else if (target->CompareTag(tag::EndLimb)) bodykit::ShrinkAway(target);
    }

    // Comes after the death step, so a machine that has just gone limp gives no hurt sound unless
    // it is still paired.
    if ((!limp || symbiotic) && !hurtSounds.empty())
        bodykit::PlayOneOf(aud.get(), hurtSounds, 0.5f, sm ? 0.85f : 0.9f, sm ? 1.35f : 1.1f, 12);

    // Hits on a wreck score nothing, and neither do those dealt by enemies or secrets. A paired
    // machine going down at 0 health is reported as a hit, not as a kill.
    if (wasAlive && h != Hitter::Enemy && h != Hitter::Secret)
        enemystyle::HitCalculator(eid->hitter, bigKill ? "spider" : "machine", bodykit::ZoneName(zone),
                                  health <= 0 && !symbiotic, gameObject());
}

// A paired machine at 0 goes down and heals back toward its partner; only with the partner
// dead does it die, and then without gibs.
void Machine::DieSymbiotic(int zone, engine::GameObject* target, engine::Vector3 force, bool wasAlive) {
    if (!sm) sm = GetComponent<SwordsMachine>();
    // While the machine is already down and the partner lives, neither branch applies, so further
    // hits do not restart the healing timer.
    if (sm && !sm->downed && symbiote && symbiote->health > 0) {
        sm->downed = true;
        sm->Down();
        // A head hit keeps it down for 6 s before healing starts, any other zone for 3 s.
        Invoke("StartHealing", static_cast<Zone>(zone) == Zone::Head ? kHeadDownTime : kBodyDownTime);
    } else if (!symbiote || symbiote->health <= 0) {
        symbiotic = false;
        if (wasAlive) GoLimp();
        PushRagdoll(target->transform(), force);
    }
}

void Machine::DieOfHit(int zoneValue, engine::GameObject* target, Hitter h, engine::Vector3 force, float amount,
                       bool wasAlive) {
    const Zone zone = static_cast<Zone>(zoneValue);
    const engine::Vector3 at = target->transform()->position();
    switch (zone) {
        case Zone::Head: {
            // GoLimp has to come before the push: it makes the ragdoll parts non-kinematic, and a
            // kinematic body ignores forces.
            if (wasAlive) GoLimp();
            if (engine::Transform* parent = target->transform()->parent()) PushRagdoll(parent->parent(), force);
            // A spread hitter halves the gibs, rounded up: 3 skull fragments, 2 brain chunks, 1
            // eye and 1 jaw half instead of 6, 4, 2 and 2.
            const float f = bodykit::SpreadHitter(h) ? 0.5f : 1;
            bodykit::Gibs(skullFragment, engine::Mathf::CeilToInt(6 * f), at, gameObject());
            bodykit::Gibs(brainChunk, engine::Mathf::CeilToInt(4 * f), at, gameObject());
            bodykit::Gibs(eyeBall, engine::Mathf::CeilToInt(2 * f), at, gameObject());
            bodykit::Gibs(jawHalf, engine::Mathf::CeilToInt(2 * f), at, gameObject());
            break;
        }
        case Zone::Limb:
            if (wasAlive) GoLimp();
            if (target->CompareTag(tag::Limb)) {
                const int count = bodykit::SpreadHitter(h) ? kSpreadLimbGiblets : kLimbGiblets;
                for (int i = 0; i < count; ++i)
                    if (auto* gib = bodykit::PickOne(giblet)) bodykit::Gibs(*gib, 1, at, gameObject());
            } else {
                bodykit::ShrinkAway(target);
            }
            break;
        case Zone::Body:
            if (chest && target == chest.get()) {
                chestHP -= amount;
                // A blast breaks the chest outright; other hits must first wear chestHP down to 0,
                // and those on a wreck go on counting.
                if (chestHP <= 0 || h == Hitter::ShotgunZone) BreakChest(target);
            }
            if (wasAlive) GoLimp();
            PushRagdoll(target->transform(), force);
            break;
        case Zone::None: break;
    }
}

// The chest bursts: what hangs two levels below it drops off loose, with gibs and blood.
void Machine::BreakChest(engine::GameObject* part) {
    // The pieces are gathered before they are moved, because reparenting inside the loops would
    // change the child lists being walked. Only grandchildren held by a character joint come
    // loose.
    std::vector<engine::GameObject*> loose;
    for (engine::Transform* child : part->transform()->children())
        for (engine::Transform* grandchild : child->children())
            if (grandchild->gameObject()->GetComponent<engine::CharacterJoint>()) loose.push_back(grandchild->gameObject());
    for (engine::GameObject* piece : loose) {
        ragdoll::DestroyJoint(piece);
        piece->transform()->SetParent(nullptr, true);
    }
    const engine::Vector3 at = part->transform()->position();
    for (int i = 0; i < kChestGiblets; ++i)
        if (auto* gib = bodykit::PickOne(giblet)) bodykit::Gibs(*gib, 1, at, gameObject());
    bodykit::Burst(headBlood, at, gameObject(), Hitter::Other, true);
    // Last, when the loose pieces no longer hang under the part.
    bodykit::ShrinkAway(part);
}

void Machine::Sever(engine::GameObject* part) {
    engine::Transform* t = part->transform();
    // A limb with something below it swaps places in the hierarchy: its first child takes over the
    // chain, and the part is moved onto that child and hung beneath it. A head or a childless limb
    // skips this and only loses its collider and shrinks.
    if (part->CompareTag(tag::Limb) && t->childCount() > 0) {
        for (auto* joint : part->GetComponentsInChildren<engine::CharacterJoint>(true)) {
            if (joint->gameObject() == part) joint->SetConnectedBody(nullptr);
            engine::Destroy(joint);
        }
        engine::Transform* first = t->GetChild(0);
        // The child leaves first: the part cannot hang under its own descendant.
        if (engine::Transform* gibs = gore::Container(gameObject(), true)) first->SetParent(gibs, true);
        else first->SetParent(t->parent(), true);
        t->SetPosition(first->position());
        t->SetParent(first, true);
        if (auto* body = part->GetComponent<engine::Rigidbody>()) engine::Destroy(body);
    }
    if (auto* c = part->GetComponent<engine::Collider>()) engine::Destroy(c);
    bodykit::ShrinkAway(part);
}

void Machine::GoLimp() {
    // GoLimp can be called more than once, also by name; this keeps the kill count, the wave count
    // and the freeing of the ragdoll to the first time.
    const bool firstDeath = !limp;
    Invoke("StopHealing", kStopHealingDelay);
    if (!sm) sm = GetComponent<SwordsMachine>();
    if (SwordsMachine* brain = sm.get()) {
        if (anim) anim->StopPlayback();
        for (SwingCheck2* check : GetComponentsInChildren<SwingCheck2>(true)) engine::Destroy(check);
        brain->CoolSword();
        if (brain->currentEnrageEffect) engine::Destroy(brain->currentEnrageEffect.get());
        engine::Destroy(brain);
        // Cleared at once so that the rest of the code sees no brain. The sword and the rage
        // effect are dealt with first because they are reached through it.
        sm = nullptr;
    }
    // Despite the list's name these objects are not destroyed: each is moved onto the nearest
    // rigid body above it and scaled to nothing.
    for (auto& ref : destroyOnDeath) {
        engine::GameObject* go = ref.get();
        if (!go) continue;
        if (auto* body = go->GetComponentInParent<engine::Rigidbody>(true)) {
            go->transform()->SetParent(body->transform(), true);
            go->transform()->SetPosition(body->transform()->position());
        }
        go->transform()->SetLocalScale(engine::Vector3::zero());
    }
    // A body counts once, and a wreck placed in the level never.
    if (firstDeath) deaths::CountKill(gameObject());
    // Begone puts the original material back, so it must run before the dead material is set
    // below.
    if (auto* simplifier = GetComponent<EnemySimplifier>()) simplifier->Begone();
    if (smr) smr->SetSharedMaterial(deadMaterial ? deadMaterial : originalMaterial);
    if (nma) engine::Destroy(nma.get());
    nma = nullptr;
    if (anim) engine::Destroy(anim.get());
    if (auto* own = GetComponent<engine::Collider>()) engine::Destroy(own);
    if (rb) engine::Destroy(rb.get());
    bodykit::Play(aud.get(), deathSound, aud ? aud->volume : 1, 0.85f, 1.35f, 11);
    if (firstDeath) {
        // Runs after the joints' owner has lost its agent, animator and root body, so physics
        // alone moves the parts from here on.
        for (auto* body : RagdollBodies(gameObject())) {
            if (body->pendingDestroy()) continue;
            body->SetKinematic(false);
            body->SetUseGravity(true);
        }
        deaths::CountForWave(gameObject());
    }
    if (musicRequested) {
        // Cleared before the release, so a second GoLimp does not give the music back twice.
        musicRequested = false;
        services::ReleaseBattleMusic();
    }
    // Set this late, so the kill and wave counts above still run with limp false on a first death.
    limp = true;
    for (EnemyScanner* scanner : GetComponentsInChildren<EnemyScanner>(true)) engine::Destroy(scanner->gameObject());
}

void Machine::StartHealing() {
    // The delayed call may arrive after the partner has died and a further hit has ended the
    // pairing; then there is nothing to start.
    if (!symbiotic) return;
    // A partner that is gone altogether leaves nothing to heal toward.
    if (!symbiote) Revive();
    else healing = true;
}

// Ends the healing the player gets from this body's blood. The machine's own recovery hangs on the
// healing flag and is not touched.
void Machine::StopHealing() { noheal = true; }

// StartHealing and StopHealing are also called by these names through Invoke, so a rename has to
// cover both places.
void Machine::Describe(engine::Schema<Machine>& s) {
    s.field("spawnIn", &Machine::spawnIn)
        .field("spawnEffect", &Machine::spawnEffect)
        .field("health", &Machine::health)
        .field("limbBlood", &Machine::limbBlood)
        .field("headBlood", &Machine::headBlood)
        .field("smallBlood", &Machine::smallBlood)
        .field("skullFragment", &Machine::skullFragment)
        .field("eyeBall", &Machine::eyeBall)
        .field("jawHalf", &Machine::jawHalf)
        .field("brainChunk", &Machine::brainChunk)
        .field("giblet", &Machine::giblet)
        .field("chest", &Machine::chest)
        .field("chestHP", &Machine::chestHP)
        .field("hurtSounds", &Machine::hurtSounds)
        .field("deathSound", &Machine::deathSound)
        .field("scream", &Machine::scream)
        .field("deadMaterial", &Machine::deadMaterial)
        .field("smr", &Machine::smr)
        .field("bigKill", &Machine::bigKill)
        .field("destroyOnDeath", &Machine::destroyOnDeath)
        .field("symbiote", &Machine::symbiote)
        .field("juggleWeight", &Machine::juggleWeight)
        .field("lmask", &Machine::lmask)
        .field("noFallDamage", &Machine::noFallDamage)
        .field("dontDie", &Machine::dontDie)
        .field("limp", &Machine::limp)
        .field("parryable", &Machine::parryable)
        .field("musicRequested", &Machine::musicRequested)
        .op("GoLimp", &Machine::GoLimp)
        .op("StartHealing", &Machine::StartHealing)
        .op("StopHealing", &Machine::StopHealing)
        .op("StopKnockBack", &Machine::StopKnockBack);
}

ENGINE_REGISTER(Machine);

}  // namespace game
