/*
 * Runs a husk's body from spawn to corpse: who it targets, how it falls and is knocked back, and
 * what a hit does to it. Update handles targets and the fall, FixedUpdate the knock-back and the
 * return to the navigation mesh. The agent drives the husk while it walks and the rigidbody while
 * it flies, so each switch must turn one off and the other on. A hit goes through GetHurt, which
 * picks a zone, takes health, and on death calls DieOfHit and GoLimp. The limp flag then stops
 * movement and separates a killing hit from later hits on the corpse.
 */
#include "enemies/Zombie.h"
#include <algorithm>
#include <cmath>
#include "enemies/EnemyIdentifier.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/Deaths.h"
#include "enemies/Gore.h"
#include "enemies/GroundCheckEnemy.h"
#include "combat/Flammable.h"
#include "combat/Punch.h"
#include "enemies/EnemyScanner.h"
#include "enemies/EnemySimplifier.h"
#include "engine/render/TrailRenderer.h"
#include "enemies/Ragdoll.h"
#include "enemies/Services.h"
#include "enemies/Style.h"
#include "enemies/SwingCheck2.h"
#include "enemies/ZombieMelee.h"
#include "enemies/ZombieProjectiles.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "enemies/PlayerHits.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kSpawnEffectHeight = 1.5f;
constexpr float kHardAcceleration = 60, kHardAngularSpeed = 2600, kHardAnimSpeed = 1.25f;
constexpr float kAirDamageBonus = 1.5f;   // damage factor while the husk is off the ground
constexpr float kKnockBackScale = 100;    // a hit's force is divided by this for the knock-back
constexpr float kKnockBackVelocityScale = 10;
constexpr float kKnockBackChargePerForce = 1.0f / 1500;  // seconds of knock-back per unit of force
constexpr float kAirborneHop = 1;         // upward velocity change when hit in the air
constexpr float kParrySpeed = 18;         // player speed above which a close blast or punch parries anywhere
constexpr float kDeathForceScale = 10;    // the killing force as it reaches the ragdoll
constexpr float kStopHealingDelay = 1;    // seconds a fresh corpse's blood still heals
constexpr int kHeadBloodHealing = 10;
constexpr float kFriendlyTargetRange = 100;
constexpr float kSplatterSpeed = -50;     // landing at this vertical speed or faster splatters
constexpr float kFallTrackDelay = 0.05f;  // seconds of fall before the speed is tracked
constexpr float kFallSpeedHold = 0.5f;    // seconds the fastest fall speed is held
constexpr float kScreamGroundRay = 28;    // no ground this far below: scream
// Share of the horizontal speed kept per braked physics step: with brakes at 1, a speed of 10
// becomes 9.5 and then about 9.03.
constexpr float kBrakeFactor = 0.95f;
constexpr float kBrakeWear = 0.0005f;     // per physics step, of the brakes themselves
constexpr float kKnockBackRestSpeed = 1;
constexpr float kLandSampleRadius = 4;
constexpr float kKnockBackRetry = 0.5f;   // seconds before a failed return to the mesh is tried again
constexpr float kRayLift = 0.1f;

float HeadGibFactor(Hitter h) {
    switch (h) {
        case Hitter::Shotgun:
        case Hitter::ShotgunZone: return 0.5f;
        case Hitter::Explosion: return 0.25f;
        default: return 1;
    }
}

bool ShotgunOrExplosion(Hitter h) {
    return h == Hitter::Shotgun || h == Hitter::ShotgunZone || h == Hitter::Explosion;
}

// Scales the part to nothing but keeps the object, because GetHurt still reads its position for
// the gore after DieOfHit may have shrunk it.
void ShrinkAway(engine::GameObject* part) { part->transform()->SetLocalScale(engine::Vector3::zero()); }

// A punched melee window earns the player the arm's parry reward.
void RewardParry() {
    if (Punch* arm = engine::FindObjectOfType<Punch>()) arm->Parry();
}
}  // namespace

void Zombie::Start() {
    eid = GetComponent<EnemyIdentifier>();
    nma = GetComponent<engine::NavMeshAgent>();
    anim = GetComponent<engine::Animator>();
    rb = GetComponent<engine::Rigidbody>();
    aud = GetComponent<engine::AudioSource>();
    zm = GetComponent<ZombieMelee>();
    zp = GetComponent<ZombieProjectiles>();
    gc = GetComponentInChildren<GroundCheckEnemy>(true);
    smr = GetComponentInChildren<engine::Renderer>(true);
    ragdoll::IgnoreSelfCollisions(gameObject());
    if (!player) player = engine::GameObject::FindWithTag(tag::Player);

    if (spawnIn && spawnEffect) {
        engine::Instantiate(spawnEffect.get(), transform()->position() + engine::Vector3(0, kSpawnEffectHeight, 0),
                            transform()->rotation());
        // Cleared so that the effect belongs to one spawn only.
        spawnIn = false;
    }
    // Remembered as the fallback for GoLimp when no deadMaterial is set.
    if (smr) originalMaterial = smr->sharedMaterial();
    // A husk that is not friendly goes for the player and has its scanners switched off; a
    // friendly one gets its target from enemyTargets in Update.
    if (!friendly) {
        if (player) target = player->transform();
        for (EnemyScanner* scanner : GetComponentsInChildren<EnemyScanner>(true)) scanner->gameObject()->SetActive(false);
    }
    // A corpse placed in the level starts with blood that does not heal.
    if (limp) noheal = true;

    difficulty = services::Difficulty();
    if (difficulty > 2) {
        if (nma) {
            nma->acceleration = kHardAcceleration;
            nma->angularSpeed = kHardAngularSpeed;
        }
        speedMultiplier = kHardAnimSpeed;
    }
    // FixedUpdate puts this speed back on the agent when the husk first stands on the ground.
    if (nma) defaultSpeed = nma->speed;
}

// A husk without a ground check counts as standing, so it never starts to fall and never takes the
// airborne damage bonus.
bool Zombie::OnGround() const { return !gc || gc->onGround; }

void Zombie::Update() {
    if (anim && variableSpeed) anim->SetFloat("Speed", anim->speed);
    // Counts down in seconds; FixedUpdate will not end a knock-back before it reaches 0.
    knockBackCharge = engine::Mathf::MoveTowards(knockBackCharge, 0, engine::Time::deltaTime);

    if (!limp && friendly && !enemyTargets.empty()) {
        // A target that died or was removed leaves the list; the nearest one in range is next.
        std::erase_if(enemyTargets, [](const auto& e) { return !e; });
        // The old target must leave the list before the search below, or a dead enemy could be
        // picked again as the nearest.
        if (target && (!targetedEnemy || targetedEnemy->dead)) {
            std::erase_if(enemyTargets, [&](const auto& e) { return e.get() == targetedEnemy.get(); });
            target = nullptr;
            targetedEnemy = nullptr;
        }
        if (!target) {
            EnemyIdentifier* best = nullptr;
            // Starting at the range limit makes it the cutoff: an enemy at exactly 100 is not
            // chosen.
            float bestDistance = kFriendlyTargetRange;
            for (auto& e : enemyTargets) {
                if (!e) continue;
                float d = engine::Vector3::Distance(e->transform()->position(), transform()->position());
                if (d < bestDistance) {
                    bestDistance = d;
                    best = e.get();
                }
            }
            if (best) {
                targetedEnemy = best;
                target = best->transform();
            }
        }
    }

    if (falling && !limp) UpdateFall();
    else if (!falling) fallTime = 0;
}

// Ends the fall on contact, and until then keeps the fastest recent downward speed in fallSpeed.
// The remembered value is what decides between landing and splattering, since the body's own speed
// may already be lost on touching the ground.
void Zombie::UpdateFall() {
    fallTime += engine::Time::deltaTime;
    if (OnGround()) {
        // Downward speeds are negative, so a remembered -50 or -60 splatters and -49 lands.
        if (fallSpeed <= kSplatterSpeed) {
            if (eid) eid->Splatter();
        } else {
            Land();
        }
        return;
    }
    if (fallTime <= kFallTrackDelay || !rb) return;
    const float vy = rb->velocity().y;
    // A new fastest speed is taken at once and restarts the hold time. After a fall at -60 slows
    // to -20, -60 still counts for half a second of slower falling, and only then does -20 replace
    // it.
    if (vy < fallSpeed) {
        fallSpeed = vy;
        reduceFallTime = kFallSpeedHold;
        // An idle source is required, so the scream neither restarts itself nor cuts off another
        // sound.
        if (aud && !aud->isPlaying()) {
            const bool groundBelow = engine::Physics::Raycast(transform()->position(), engine::Vector3::down(),
                                                              kScreamGroundRay, lmask.value);
            if (!groundBelow || vy < kSplatterSpeed) PlayClip(scream, 1, 0.8f, 1.2f, 78);
        }
    } else if (vy > fallSpeed) {
        reduceFallTime = engine::Mathf::MoveTowards(reduceFallTime, 0, engine::Time::deltaTime);
        if (reduceFallTime <= 0) fallSpeed = vy;
    }
    // Moving upward wipes the record, so an earlier drop does not count against the next landing.
    if (vy > 0) fallSpeed = 0;
}

// Hands the body back from physics to the agent. The agent is enabled before Warp, which sets it
// on the spot where the husk came down instead of where it last walked. knockedBack is left alone;
// StopKnockBack clears that.
void Zombie::Land() {
    fallSpeed = 0;
    // Only the scream is cut; another clip on the same source plays on.
    if (aud && scream && aud->clip == scream && aud->isPlaying()) aud->Stop();
    if (rb) {
        rb->SetKinematic(true);
        rb->SetUseGravity(false);
    }
    if (nma) {
        nma->updatePosition = true;
        nma->updateRotation = true;
        nma->SetEnabled(true);
        nma->Warp(transform()->position());
    }
    falling = false;
    if (anim) anim->SetBool("Falling", false);
}

// Kinematic and gravity switch together, so the body is either fully under physics or held still
// for the agent.
void Zombie::SetDynamic(bool dynamic) {
    if (!rb) return;
    rb->SetKinematic(!dynamic);
    rb->SetUseGravity(dynamic);
}

void Zombie::StartFalling() {
    SetDynamic(true);
    // An enabled agent would keep steering the position against the falling body.
    if (nma) nma->SetEnabled(false);
    if (anim) {
        // Undoes the playback speed that FixedUpdate may have matched to the walk.
        anim->speed = 1;
        anim->SetBool("Falling", true);
        anim->SetTrigger("StartFalling");
    }
    falling = true;
    // An attack begun on the ground must not go on in the air.
    if (zm) zm->CancelAttack();
    if (zp) zp->CancelAttack();
}

void Zombie::FixedUpdate() {
    // GoLimp destroys the agent and the root body, so a corpse has nothing left to move here.
    if (limp) return;
    const bool onGround = OnGround();

    // Only a husk that is being knocked back returns to the mesh; a walking one stays on its path.
    if (knockedBack && knockBackCharge <= 0 && rb && rb->velocity().magnitude() < kKnockBackRestSpeed && onGround) {
        StopKnockBack();
    } else if (knockedBack && rb) {
        if ((eid && eid->useBrakes) || onGround) {
            // The brakes wear only once the charge is gone and the husk is on the ground, losing a
            // two-thousandth of themselves per step: 1 becomes 0.9995. The slide thus slows a
            // little harder as it goes on.
            if (knockBackCharge <= 0 && onGround) brakes = engine::Mathf::MoveTowards(brakes, 0, brakes * kBrakeWear);
            engine::Vector3 v = rb->velocity();
            // Only the horizontal speed is braked; the vertical one loses juggleWeight each step,
            // so a heavier juggle drops sooner.
            rb->SetVelocity(engine::Vector3(brakes * kBrakeFactor * v.x, v.y - juggleWeight, brakes * kBrakeFactor * v.z));
        } else {
            // In the air without useBrakes the speed is left as it is, and braking starts from
            // full strength later.
            brakes = 1;
        }
        if (nma) {
            // Keeps the agent from writing its own position and rotation over the thrown body's.
            nma->updatePosition = false;
            nma->updateRotation = false;
        }
        SetDynamic(true);
    }

    if (onGround && !grounded) {
        grounded = true;
        if (nma) nma->speed = defaultSpeed;
    } else if (grounded && nma && nma->enabled() && variableSpeed && anim) {
        const float setting = nma->speed;
        const float now = nma->velocity().magnitude();
        // Matches the stride to the real speed: moving at 5 with a setting of 10 and a multiplier
        // of 1.25 plays at 0.625. A standing husk plays at the plain multiplier, and the test for
        // a setting of 0 also guards the division.
        if (nma->isStopped || now == 0 || stopped || setting == 0) anim->speed = speedMultiplier;
        else anim->speed = now / setting * speedMultiplier;
    }

    // Tested after the knock-back, so a husk thrown off its feet also enters the falling state,
    // which StopKnockBack does not end; Land does.
    if (!onGround && !falling) StartFalling();
}

// Gives the body to physics and adds the push. The agent goes off and the body turns dynamic
// first, because a kinematic body does not respond to forces.
void Zombie::KnockBack(engine::Vector3 force) {
    if (nma) nma->SetEnabled(false);
    SetDynamic(true);
    const bool inAir = !OnGround();
    if (rb) {
        engine::Vector3 v = rb->velocity();
        // A first hit, or one that catches the husk on its way down, cancels the vertical speed so
        // that the push starts from level. Hits on a rising husk keep its climb.
        if (!knockedBack || (inAir && v.y < 0)) rb->SetVelocity(engine::Vector3(v.x, 0, v.z));
        if (inAir) rb->AddForce(engine::Vector3::up() * kAirborneHop, engine::ForceMode::VelocityChange);
        // A velocity change ignores mass, so husks of different weight fly equally fast from the
        // same force.
        rb->AddForce(force / kKnockBackVelocityScale, engine::ForceMode::VelocityChange);
    }
    knockedBack = true;
    brakes = 1;
    // Charges add up, so quick hits in a row keep the husk off the mesh longer than one does.
    knockBackCharge += force.magnitude() * kKnockBackChargePerForce;
}

// Looks for the ground straight below and then for mesh within 4 units of it. Only when both are
// found does the agent take over, at the mesh point; otherwise the husk stays knocked back.
void Zombie::StopKnockBack() {
    if (!nma) return;
    engine::RaycastHit hit;
    // Starts slightly above the feet, so that a ray from a husk standing right on the floor does
    // not begin below it.
    if (engine::Physics::Raycast(transform()->position() + engine::Vector3(0, kRayLift, 0), engine::Vector3::down(),
                                 hit, engine::Physics::kInfinity, lmask.value)) {
        engine::Log::Info("rhit.point: " + services::VectorText(hit.point));
        engine::NavMeshHit nav;
        if (engine::NavMesh::SamplePosition(hit.point, nav, kLandSampleRadius, engine::NavMesh::AllAreas)) {
            knockedBack = false;
            nma->SetEnabled(true);
            nma->updatePosition = true;
            nma->updateRotation = true;
            if (rb) rb->SetKinematic(true);
            juggleWeight = 0;
            if (eid) eid->magneted = false;
            nma->Warp(nav.position);
            return;
        }
        engine::Log::Info("Failed Sample");
    }
    // FixedUpdate waits for the charge to drain, so this spaces out the attempts instead of
    // searching every step.
    knockBackCharge = kKnockBackRetry;
}

engine::Transform* Zombie::GoreContainer(bool gibs) { return gore::Container(gameObject(), gibs); }

void Zombie::PlayClip(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitchMin, float pitchMax,
                      int priority) {
    // The husk has a single source, so each new clip replaces the one playing, whatever its
    // priority.
    if (!aud || !clip) return;
    aud->clip = clip;
    aud->volume = volume;
    aud->pitch = engine::Random::Range(pitchMin, pitchMax);
    aud->priority = priority;
    aud->Play();
}

// Pushes the nearest body at or above the given transform. Right after GoLimp the root body may
// still be found although it is due for destruction, and that one is skipped.
void Zombie::PushRagdoll(engine::Transform* from, engine::Vector3 force) {
    if (!from) return;
    if (auto* body = from->gameObject()->GetComponentInParent<engine::Rigidbody>(true))
        if (!body->pendingDestroy()) body->AddForce(force * kDeathForceScale);
}

// One hit through the identity: the zone it lands in, the damage there, and the death when
// it takes the last health; then the gore, the lost part, the hurt sound and the style.
void Zombie::GetHurt(engine::GameObject* target, engine::Vector3 force, float multiplier, float critMultiplier,
                     engine::Vector3) {
    // Read before KnockBack can lift the husk, so a hit that launches it gets neither the 1.5
    // damage factor nor the airborne style bonuses.
    const bool airborne = !OnGround();
    if (airborne) multiplier *= kAirDamageBonus;
    // A hit can come before Start has filled the references.
    if (!eid) eid = GetComponent<EnemyIdentifier>();
    if (!eid) return;
    if (!player) player = engine::GameObject::FindWithTag(tag::Player);
    const Hitter h = HitterOf(eid->hitter);

    if (force != engine::Vector3::zero() && !limp) {
        KnockBack(force / kKnockBackScale);
        // Every hitter but the heavy punch lets FixedUpdate brake the flight in the air too, so a
        // heavy punch carries farther.
        eid->useBrakes = h != Hitter::HeavyPunch;
    }
    const bool bloodOn = services::BloodOn();

    const std::string partTag = target ? target->tag() : std::string();
    // A limb hit on a husk whose chest burst is still playing ends the animation early and drops
    // the body into its ragdoll.
    if (chestExploding && health <= 0 && (partTag == tag::Limb || partTag == tag::EndLimb) &&
        EnemyIdentifierIdentifier::EnemyOf(target))
        ChestExplodeEnd();

    // Must be read before DieOfHit, which sets limp through GoLimp; the chest burst and the style
    // report both need to know whether this hit found the husk alive.
    const bool wasAlive = !limp;
    const float playerSpeed = playerhits::Speed(player.get());
    const Zone zone = ZoneOf(target, partTag, h, playerSpeed);
    if (zone == Zone::None) return;
    const Wound wound = TakeDamage(zone, target, partTag, h, multiplier, critMultiplier, playerSpeed);
    // Hits on a corpse come here too, since its health stays at or below 0; wasAlive tells them
    // apart.
    if (health <= 0) DieOfHit(zone, target, partTag, h, force, wound.amount, wasAlive, bloodOn);

    // The gore goes first because it is placed at the part's position, which Sever can change.
    if (wound.goreKind >= 0) PlaceGore(wound.goreKind, target, h);

    if (health <= 0 && (partTag == tag::Limb || partTag == tag::Head) && h != Hitter::Harpoon && h != Hitter::Fire)
        Sever(target);
    else if (health <= 0 && partTag == tag::EndLimb && h != Hitter::Harpoon && h != Hitter::Fire)
        ShrinkAway(target);

    // Tested after DieOfHit, so the killing blow leaves the source to the death sound.
    if (!limp && !hurtSounds.empty())
        PlayClip(hurtSounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(hurtSounds.size())))],
                 hurtSoundVol, 0.85f, 1.35f, 12);

    // Corpses earn no style, and neither do hits dealt by other enemies.
    if (wasAlive && h != Hitter::Enemy) ReportStyle(h, ZoneName(zone), health <= 0, airborne);
}

// The zone is the part's own, except that while the husk attacks, a point-blank blast or a
// punch from a fast player lands on the body, where the parry window is.
Zombie::Zone Zombie::ZoneOf(const engine::GameObject* target, const std::string& partTag, Hitter h,
                            float playerSpeed) const {
    const bool parryHit = h == Hitter::ShotgunZone || h == Hitter::Punch;
    // Comes before the tag tests so that it can override them: a punch on the head of an attacking
    // husk counts as a body hit at player speed 20, but stays a head hit at exactly 18.
    if (target && partTag != tag::Body && attacking && parryHit && playerSpeed > kParrySpeed) return Zone::Body;
    if (partTag == tag::Head) return Zone::Head;
    if (partTag == tag::Limb || partTag == tag::EndLimb) return Zone::Limb;
    if (partTag == tag::Body) return Zone::Body;
    return Zone::None;
}

const char* Zombie::ZoneName(Zone zone) {
    switch (zone) {
        case Zone::Head: return "head";
        case Zone::Limb: return "limb";
        case Zone::Body: return "body";
        case Zone::None: break;
    }
    // GetHurt returns early for Zone::None, so this never reaches the style report.
    return nullptr;
}

// The health a hit takes in its zone (crits count fully on the head, half on limbs), and the
// blood it leaves: none for a scratch-free or burning hit.
Zombie::Wound Zombie::TakeDamage(Zone zone, const engine::GameObject* target, const std::string& partTag, Hitter h,
                                 float multiplier, float critMultiplier, float playerSpeed) {
    Wound w;
    switch (zone) {
        case Zone::Head:
            // A multiplier of 2 with a critMultiplier of 1 takes 4 from the head, but 3 from a
            // limb by the halved rule below. The body ignores critMultiplier.
            w.amount = multiplier + multiplier * critMultiplier;
            health -= w.amount;
            // Chosen after the health is taken, so even a light hit gives the large burst when it
            // kills.
            w.goreKind = (w.amount >= 1 || health <= 0) ? gore::Head : gore::Small;
            break;
        case Zone::Limb: {
            w.amount = multiplier + multiplier * 0.5f * critMultiplier;
            health -= w.amount;
            const bool explosion = h == Hitter::Explosion;
            if ((w.amount >= 1 || health <= 0) && !explosion) w.goreKind = gore::Limb;
            else if (explosion && partTag == tag::EndLimb) w.goreKind = gore::Limb;
            else if (!explosion) w.goreKind = gore::Small;
            break;
        }
        case Zone::Body:
            w.amount = BodyDamage(target, h, multiplier, playerSpeed);
            health -= w.amount;
            w.goreKind = (w.amount >= 1 || health <= 0) ? gore::Body : gore::Small;
            break;
        case Zone::None: break;
    }
    // A negative kind tells GetHurt to place nothing. This covers body hits that BodyDamage turned
    // down with 0.
    if (w.amount <= 0 || h == Hitter::Fire) w.goreKind = -1;
    return w;
}

// A body hit: a point-blank blast parries an attack (double damage) and otherwise only
// counts on the chest when it kills; a punch into an attack parries it for a fixed 2.
float Zombie::BodyDamage(const engine::GameObject* target, Hitter h, float multiplier, float playerSpeed) {
    const bool onChest = chest && target == chest.get();
    if (h == Hitter::ShotgunZone) {
        // An attacking husk hit neither on the chest nor by a fast player takes plain damage
        // further down. With no attack under way and 3 health left, a chest blast of 4 counts in
        // full, while at 5 health it returns 0.
        if (attacking) {
            if (onChest || playerSpeed > kParrySpeed) {
                RewardParry();
                return 2 * multiplier;
            }
        } else if (!(onChest && health - multiplier <= 0)) {
            return 0;
        }
    } else if (h == Hitter::Punch && attacking) {
        // Closes the attack at once, so a second punch deals ordinary damage and earns no second
        // reward.
        attacking = false;
        RewardParry();
        return 2;
    }
    return multiplier;
}

// The hit that takes the last health: the husk goes limp, and the part hit bursts (head),
// sheds giblets or shrinks away (limbs), or, on the chest, wears the chest down until it
// blows open; the killing force reaches the ragdoll.
void Zombie::DieOfHit(Zone zone, engine::GameObject* target, const std::string& partTag, Hitter h,
                      engine::Vector3 force, float amount, bool wasAlive, bool bloodOn) {
    const bool burning = h == Hitter::Fire;
    switch (zone) {
        case Zone::Head:
            if (!limp) GoLimp();
            if (!burning) {
                // The push goes to the head's parent, because the head itself is about to be
                // severed. GoLimp has to come first: it is what lets the ragdoll bodies move.
                PushRagdoll(target->transform()->parent(), force);
                if (bloodOn && h != Hitter::Harpoon) SpawnHeadGibs(target, h);
            }
            break;
        case Zone::Limb:
            if (!limp) GoLimp();
            if (!burning) {
                if (partTag == tag::Limb) {
                    if (bloodOn && h != Hitter::Harpoon && h != Hitter::Explosion)
                        SpawnGiblets(target, ShotgunOrExplosion(h) ? 2 : 4, GoreContainer(false));
                } else {
                    ShrinkAway(target);
                }
            }
            break;
        case Zone::Body:
            if (chest && target == chest.get() && !burning) {
                if (h == Hitter::ShotgunZone) chestHP = 0;
                else chestHP -= amount;
                // Must run before GoLimp: ExplodeChest may set chestExploding, which makes GoLimp
                // keep the animator and leave the ragdoll still for the burst animation.
                if (chestHP <= 0 && h != Hitter::Harpoon) ExplodeChest(target, h, wasAlive, bloodOn);
            }
            if (!limp) GoLimp();
            PushRagdoll(target->transform(), force);
            break;
        case Zone::None: break;
    }
}

void Zombie::PlaceGore(int kind, engine::GameObject* part, Hitter h) {
    engine::GameObject* burst = gore::Take(static_cast<gore::Kind>(kind));
    if (!burst) return;
    burst->transform()->SetPosition(part->transform()->position());
    if (engine::Transform* zoneT = GoreContainer(false)) burst->transform()->SetParent(zoneT, true);
    if (ShotgunOrExplosion(h)) {
        // Half the bursts of a spread hit leave no stains, so a blast does not paint the room.
        if (engine::Random::Range(0.0f, 1.0f) < 0.5f)
            if (auto* particles = burst->GetComponent<engine::ParticleSystem>()) particles->collision = false;
        gore::SetHealing(burst, 3);
    } else if (h == Hitter::Nail) {
        gore::SetHealing(burst, 1);
        if (auto* sound = burst->GetComponent<engine::AudioSource>()) sound->volume *= 0.8f;
    }
    // Blood heals only if readied. noheal is set in Start for placed corpses and by StopHealing a
    // second after death.
    if (!noheal) gore::Ready(burst);
}

// The counts are scaled by hitter and rounded up, so each kind with a template gives at least one
// gib. An explosion at 0.25 gives 2 skull pieces and 1 of each other kind, a shotgun 3, 2, 1 and
// 1, and other hitters 6, 4, 2 and 2.
void Zombie::SpawnHeadGibs(engine::GameObject* part, Hitter h) {
    const float e = HeadGibFactor(h);
    engine::Transform* container = GoreContainer(false);
    auto spawn = [&](const engine::Ref<engine::GameObject>& tmpl, int count) {
        if (!tmpl) return;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* gib =
                engine::Instantiate(tmpl.get(), part->transform()->position(), engine::Random::rotation());
            if (gib && container) gib->transform()->SetParent(container, true);
        }
    };
    spawn(skullFragment, engine::Mathf::CeilToInt(6 * e));
    spawn(brainChunk, engine::Mathf::CeilToInt(4 * e));
    spawn(eyeBall, engine::Mathf::CeilToInt(2 * e));
    spawn(jawHalf, engine::Mathf::CeilToInt(2 * e));
}

// Draws a template anew for each piece. An empty slot in the list still uses up its turn, so fewer
// than count may appear.
void Zombie::SpawnGiblets(engine::GameObject* at, int count, engine::Transform* parent) {
    if (giblet.empty()) return;
    for (int i = 0; i < count; ++i) {
        const auto& tmpl = giblet[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(giblet.size())))];
        if (!tmpl) continue;
        engine::GameObject* gib = engine::Instantiate(tmpl.get(), at->transform()->position(), engine::Random::rotation());
        if (gib && parent) gib->transform()->SetParent(parent, true);
    }
}

void Zombie::ExplodeChest(engine::GameObject* part, Hitter h, bool wasAlive, bool bloodOn) {
    // The parts hanging two levels below the chest (head and arms) drop off.
    for (engine::Transform* child : part->transform()->children())
        for (engine::Transform* grandchild : child->children()) {
            engine::GameObject* piece = grandchild->gameObject();
            if (!piece->GetComponent<engine::CharacterJoint>()) continue;
            // The bodies are released before the joint is destroyed, so each piece can fall as
            // soon as it is loose.
            for (auto* body : piece->GetComponentsInChildren<engine::Rigidbody>(true)) {
                body->SetKinematic(false);
                body->SetUseGravity(true);
            }
            ragdoll::DestroyJoint(piece);
        }
    // The burst animation belongs to a husk that was alive when hit; a corpse's chest opens
    // without it.
    if (wasAlive && eid && !eid->exploded && !eid->dead) {
        if (OnGround()) {
            // On the ground the husk is held in place and its knock-back dropped; in the air it
            // keeps its motion.
            if (rb) rb->SetKinematic(true);
            knockedBack = false;
        }
        if (anim) {
            anim->Rebind();
            anim->speed = 1;
            anim->SetTrigger("ChestExplosion");
        }
        // From here until ChestExplodeEnd the animator, not the ragdoll, poses the body.
        chestExploding = true;
    }
    if (bloodOn) {
        SpawnGiblets(part, ShotgunOrExplosion(h) ? 1 : 2, GoreContainer(false));
        if (chestExplosionStuff)
            engine::Instantiate(chestExplosionStuff.get(), part->transform()->position(), part->transform()->rotation(),
                                part->transform()->parent());
        if (headBlood) {
            engine::GameObject* blood =
                engine::Instantiate(headBlood.get(), part->transform()->position(), engine::Quaternion::identity());
            if (engine::Transform* container = GoreContainer(false)) blood->transform()->SetParent(container, true);
            gore::SetHealing(blood, kHeadBloodHealing);
            if (!noheal) gore::Ready(blood);
        }
    }
    ShrinkAway(part);
}

// Cuts a part off a corpse. What hangs below it by joints is set loose, the part's own joint and
// body go, and the part is shrunk to nothing. A part without children just loses its collider and
// shrinks.
void Zombie::Sever(engine::GameObject* part) {
    engine::Transform* t = part->transform();
    if (t->childCount() > 0) {
        engine::Transform* gore = GoreContainer(false);
        engine::Transform* gibs = GoreContainer(true);
        for (auto* joint : part->GetComponentsInChildren<engine::CharacterJoint>(true)) {
            engine::GameObject* jointed = joint->gameObject();
            if (jointed == part) continue;
            // Reparenting keeps these pieces at full size, since a child of the shrunken part
            // would vanish with it.
            if (gore) jointed->transform()->SetParent(gore, true);
            engine::Destroy(joint);
        }
        if (auto* own = part->GetComponent<engine::CharacterJoint>()) {
            // Lets go of the neighbouring body explicitly, ahead of the joint's own destruction.
            own->SetConnectedBody(nullptr);
            engine::Destroy(own);
        }
        // Reached when a child is left that the loop did not move away. The part then hangs at its
        // first child's position, so it shrinks without shrinking that child.
        if (t->childCount() > 0) {
            // The child leaves first: the part cannot hang under its own descendant.
            engine::Transform* first = t->GetChild(0);
            first->SetParent(gibs ? gibs : t->parent(), true);
            t->SetPosition(first->position());
            t->SetParent(first, true);
        }
        if (auto* body = part->GetComponent<engine::Rigidbody>()) engine::Destroy(body);
    }
    // The vanished part must not go on catching hits.
    if (auto* c = part->GetComponent<engine::Collider>()) engine::Destroy(c);
    ShrinkAway(part);
}

void Zombie::ReportStyle(Hitter h, const char* zone, bool killed, bool airborne) {
    // The bonus for an airborne kill comes ahead of the hit report; a death zone earns none.
    if (killed && airborne) {
        if (h == Hitter::Explosion || h == Hitter::FriendlyExplosion || h == Hitter::Railcannon)
            enemystyle::AddPoints(120, "<color=cyan>FIREWORKS</color>");
        else if (h != Hitter::DeathZone)
            enemystyle::AddPoints(50, "<color=cyan>AIRSHOT</color>");
    }
    if (h != Hitter::Secret) enemystyle::HitCalculator(eid->hitter, "zombie", zone, killed, gameObject());
    // A husk that was alight but died of something else gives one bonus, however many of its parts
    // burn.
    if (killed && h != Hitter::Fire)
        for (Flammable* f : GetComponentsInChildren<Flammable>(true))
            if (f->burning) {
                enemystyle::AddPoints(50, "<color=cyan>FINISHED OFF</color>");
                break;
            }
}

std::vector<engine::Rigidbody*> Zombie::RagdollBodies() const {
    std::vector<engine::Rigidbody*> out;
    for (auto* body : GetComponentsInChildren<engine::Rigidbody>(true))
        if (body->gameObject() != gameObject()) out.push_back(body);
    // The root body is left out because GoLimp destroys it and only the limbs make up the ragdoll.
    return out;
}

// Turns the husk into a corpse: strips the brains, agent, root collider and root body, releases
// the ragdoll and does the counting. Running it again on a corpse repeats the stripping, where the
// null checks hold, but not the counting.
void Zombie::GoLimp() {
    attacking = false;
    Invoke("StopHealing", kStopHealingDelay);
    // Read before limp is set at the end; the kill, the wave count and the ragdoll release all
    // hang on it.
    const bool firstDeath = !limp;
    const Hitter h = eid ? HitterOf(eid->hitter) : Hitter::Other;

    // A body counts once: a corpse placed in the level, or one already limp, never again.
    if (firstDeath && !friendly) deaths::CountKill(gameObject());

    if (auto* simplifier = GetComponent<EnemySimplifier>()) simplifier->Begone();
    if (smr) smr->SetSharedMaterial(deadMaterial ? deadMaterial : originalMaterial);

    if (ZombieMelee* melee = zm.get()) {
        melee->track = false;
        if (anim && !chestExploding) anim->StopPlayback();
        if (auto* trail = melee->tr.get()) trail->SetEnabled(false);
        // Removes the melee volume with its object, so a husk killed in mid-swing cannot go on
        // hurting anyone.
        if (auto* check = GetComponentInChildren<SwingCheck2>(true)) engine::Destroy(check->gameObject());
        engine::Destroy(melee);
    }
    if (ZombieProjectiles* ranged = zp.get()) {
        // Ends any ranged damage still under way before the brain that would have ended it is
        // gone.
        ranged->DamageEnd();
        if (anim && !chestExploding) anim->StopPlayback();
        engine::Destroy(ranged);
    }
    if (nma) engine::Destroy(nma.get());
    // The animator survives only for the chest burst; ChestExplodeEnd destroys it afterwards.
    if (anim && !chestExploding) engine::Destroy(anim.get());
    if (auto* own = GetComponent<engine::Collider>()) engine::Destroy(own);
    if (rb) engine::Destroy(rb.get());

    PlayClip(deathSound, h == Hitter::Fire ? 0.5f : deathSoundVol, 0.85f, 1.35f, 11);

    if (firstDeath) {
        // During a chest burst the bodies stay as they are until ChestExplodeEnd frees them, or
        // the ragdoll would collapse under the animation.
        if (!chestExploding)
            for (auto* body : RagdollBodies()) {
                body->SetKinematic(false);
                body->SetUseGravity(true);
            }
        // Friendly husks are counted here as well, unlike in the kill count above.
        deaths::CountForWave(gameObject());
        if (engine::Transform* gibs = GoreContainer(true)) transform()->SetParent(gibs, true);
    }
    // The flag pairs each request with one release, even if GoLimp runs again.
    if (musicRequested) {
        musicRequested = false;
        services::ReleaseBattleMusic();
    }
    limp = true;
    for (EnemyScanner* scanner : GetComponentsInChildren<EnemyScanner>(true)) engine::Destroy(scanner->gameObject());
}

// Finishes what GoLimp put off: removes the animator and lets the bodies fall. The animator is
// disabled before it is destroyed, so that it stops posing the bones at once.
void Zombie::ChestExplodeEnd() {
    if (anim) {
        anim->SetEnabled(false);
        anim->StopPlayback();
        engine::Destroy(anim.get());
    }
    for (auto* body : GetComponentsInChildren<engine::Rigidbody>(true)) {
        // GoLimp may have marked the root body for destruction already.
        if (body->pendingDestroy()) continue;
        body->SetKinematic(false);
        body->SetUseGravity(true);
    }
    chestExploding = false;
}

void Zombie::StopHealing() { noheal = true; }

void Zombie::Describe(engine::Schema<Zombie>& s) {
    // GoLimp schedules StopHealing by its name as a string, so that name, the op below and the
    // method must be kept in step.
    s.field("spawnIn", &Zombie::spawnIn)
        .field("spawnEffect", &Zombie::spawnEffect)
        .field("health", &Zombie::health)
        .field("limp", &Zombie::limp)
        .field("player", &Zombie::player)
        .field("hurtSounds", &Zombie::hurtSounds)
        .field("hurtSoundVol", &Zombie::hurtSoundVol)
        .field("deathSoundVol", &Zombie::deathSoundVol)
        .field("deathSound", &Zombie::deathSound)
        .field("scream", &Zombie::scream)
        .field("headBlood", &Zombie::headBlood)
        .field("skullFragment", &Zombie::skullFragment)
        .field("eyeBall", &Zombie::eyeBall)
        .field("jawHalf", &Zombie::jawHalf)
        .field("brainChunk", &Zombie::brainChunk)
        .field("giblet", &Zombie::giblet)
        .field("deadMaterial", &Zombie::deadMaterial)
        .field("chest", &Zombie::chest)
        .field("chestHP", &Zombie::chestHP)
        .field("chestExplosionStuff", &Zombie::chestExplosionStuff)
        .field("lmask", &Zombie::lmask)
        .field("friendly", &Zombie::friendly)
        .field("juggleWeight", &Zombie::juggleWeight)
        .field("variableSpeed", &Zombie::variableSpeed)
        .op("GoLimp", &Zombie::GoLimp)
        .op("ChestExplodeEnd", &Zombie::ChestExplodeEnd)
        .op("StopHealing", &Zombie::StopHealing)
        .op("StopKnockBack", &Zombie::StopKnockBack);
}
ENGINE_REGISTER(Zombie);

}  // namespace game
