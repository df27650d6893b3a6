/*
 * Runs a flying enemy from hovering and shooting to its final dive. SlowUpdate tests the line of
 * sight a few times a second and sets playerSpotted, which lets Update run the dodge and attack
 * timers and makes FixedUpdate choose between holding distance and Search. These steer through
 * viewTarget: the body turns toward it, and most thrust goes along the body's forward axis.
 * GetHurt leads to Survive or Die; Die sets crashing, which shuts off sight, timers and volleys
 * and leaves FixedUpdate to drive the dive until Explode destroys the object.
 */
#include "enemies/Drone.h"
#include <cmath>
#include "combat/Explosion.h"
#include "combat/Projectile.h"
#include "combat/Punch.h"
#include "enemies/BodyKit.h"
#include "enemies/Deaths.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/Gore.h"
#include "enemies/Services.h"
#include "enemies/Style.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kSightCheckEvery = 0.25f;     // seconds
constexpr float kWindUp = 0.75f;              // seconds from the glow to the volley
constexpr float kCrashInterruptAfter = 0.5f;  // seconds into the dive any hit sets it off
constexpr float kCrashFuse = 5;               // seconds a dive lasts at most
constexpr float kContinuousAbove = 40;        // speed (m/s) from which collisions are swept
constexpr float kDiveAcceleration = 50, kParriedDiveSpeed = 50;
constexpr float kDiveSpin = 10, kParriedSpin = 50;  // degrees per physics step
constexpr float kHoverDamping = 0.95f;
constexpr float kKeepFar = 15, kKeepNear = 5;  // metres it holds from its target
constexpr float kApproach = 50, kBackOff = 50, kSearchAcceleration = 10;
constexpr float kSearchStep = 0.01f;           // search timers fall by this per physics step
constexpr float kSearchNear = 5, kWanderWithin = 3;
constexpr float kBlockProbe = 4, kBlockProbeHalf = 1, kDetour = 100;
constexpr float kTurnBase = 0.075f, kTurnPerDegree = 0.00025f;
constexpr float kMaxSpeed = 50;
constexpr float kDodgeSide = 50, kDodgeLift = 5;
constexpr float kShotSpeed = 35;
constexpr float kShotSpacing = 1;              // metres between the volley's three shots
constexpr float kHardSpread = 1;               // degrees the outer shots tilt above difficulty 2
constexpr float kHookTime = 0.065f;
constexpr int kHardHitHealing = 30;
constexpr int kCrashLayers[] = {0, 8, 24, 10, 11, 12, 21};

// The division is between integers: 0 and 1 give 0, which holds both cool-downs still, 2 and 3
// give 1, and 4 gives 2.
float Rate(int difficulty) { return static_cast<float>(difficulty / 2); }
}  // namespace

void Drone::Start() {
    camObj = engine::GameObject::FindWithTag(tag::MainCamera);
    rb = GetComponent<engine::Rigidbody>();
    aud = GetComponent<engine::AudioSource>();
    part = GetComponentInChildren<engine::ParticleSystem>(true);
    eid = GetComponent<EnemyIdentifier>();
    // A target given before Start is kept, and a friendly drone gets none here.
    if (!friendly && camObj && !target_) target_ = camObj->transform();
    dodgeCooldown = engine::Random::Range(0.5f, 3.0f);
    attackCooldown = engine::Random::Range(1.0f, 3.0f);
    if (spawnIn && spawnEffect) engine::Instantiate(spawnEffect.get(), transform()->position(), engine::Quaternion::identity());
    // When it starts unaware, the first sight check with a clear line spots the target and plays
    // the spot sound.
    playerSpotted = !dontStartAware;
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->name() == "drone") modelTransform = child;
    if (modelTransform) {
        for (auto* mr : modelTransform->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true))
            mrs.emplace_back(mr);
        // The first renderer's material stands for all of them: Shoot puts it back on every
        // renderer after the wind-up.
        if (!mrs.empty()) origMaterial = mrs.front()->sharedMaterial();
    }
    InvokeRepeating("SlowUpdate", 0, kSightCheckEvery);
    Request();
    difficulty = services::Difficulty();
}

// musicRequested pairs each request with one release, so repeated calls do not add up. A diving
// drone makes no new request.
void Drone::Request() {
    if (musicRequested || crashing) return;
    musicRequested = true;
    services::RequestBattleMusic();
}

// Both Explode and OnDisable come here; the flag turns the second call into nothing.
void Drone::Release() {
    if (!musicRequested) return;
    musicRequested = false;
    services::ReleaseBattleMusic();
}

void Drone::OnEnable() {
    // Before Start has run, rb is still null and nothing is requested; Start makes the first
    // request itself. Later enables ask again for what OnDisable gave back.
    if (rb) Request();
}

void Drone::OnDisable() { Release(); }

void Drone::SlowUpdate() {
    if (crashing || !target_) return;
    const engine::Vector3 to = target_->position() - transform()->position();
    // The ray ends 1 m short of the target, so a surface right beside the target does not count as
    // cover.
    const bool blocked = engine::Physics::Raycast(transform()->position(), to.normalized(), to.magnitude() - 1, lmask.value);
    // Only a change of state acts, so each sound plays once per loss or sighting. Zeroing both
    // timers lets Search head for the last known position and probe for obstacles on its very
    // first step.
    if (playerSpotted && blocked) {
        playerSpotted = false;
        PlaySound(loseSound);
        lastKnownPos = target_->position();
        checkCooldown = 0;
        blockCooldown = 0;
        toLastKnownPos = true;
    } else if (!playerSpotted && !blocked) {
        PlaySound(spotSound);
        playerSpotted = true;
        toLastKnownPos = false;
    }
}

void Drone::Update() {
    // Without sight both cool-downs stand still and viewTarget is left for Search to set.
    if (crashing || !playerSpotted || !target_) return;
    viewTarget = target_->position();
    const float rate = Rate(difficulty);
    if (dodgeCooldown > 0) {
        // The rate shortens the wait: a dodge cool-down of 3 lasts 3 s at difficulty 2 and 1.5 s
        // at difficulty 4.
        dodgeCooldown = std::max(0.0f, dodgeCooldown - engine::Time::deltaTime * rate);
    } else {
        dodgeCooldown = engine::Random::Range(1.0f, 3.0f);
        RandomDodge();
    }
    if (attackCooldown > 0) {
        attackCooldown = std::max(0.0f, attackCooldown - engine::Time::deltaTime * rate);
    } else {
        // The next cool-down runs during the wind-up as well. The shortest, 2, takes 1 s at
        // difficulty 4, still longer than the 0.75 s wind-up, so there the volleys do not overlap.
        attackCooldown = engine::Random::Range(2.0f, 4.0f);
        PlaySound(windUpSound);
        if (part) part->Play();
        for (auto& mr : mrs)
            if (mr && shootMaterial) mr->SetSharedMaterial(shootMaterial);
        // Once scheduled, the volley goes off even if sight is lost meanwhile, since Shoot checks
        // nothing but crashing.
        Invoke("Shoot", kWindUp);
    }
}

void Drone::FixedUpdate() {
    if (!rb) return;
    // Setting the mode it already has costs nothing, so it is set every step.
    rb->SetCollisionDetectionMode(rb->velocity().magnitude() > kContinuousAbove
                                      ? engine::CollisionDetectionMode::Continuous
                                      : engine::CollisionDetectionMode::Discrete);
    // The dive returns before the speed cap at the end of this method. Unparried it keeps gaining
    // 50 m/s each second; parried it is held at a constant speed, which overrides whatever slowed
    // it in between.
    if (crashing) {
        if (parried) {
            rb->SetVelocity(transform()->forward() * kParriedDiveSpeed);
            if (modelTransform) modelTransform->Rotate(engine::Vector3(0, 0, kParriedSpin), engine::Space::Self);
        } else {
            rb->AddForce(transform()->forward() * kDiveAcceleration, engine::ForceMode::Acceleration);
            if (modelTransform) modelTransform->Rotate(engine::Vector3(0, 0, kDiveSpin), engine::Space::Self);
        }
        return;
    }
    if (playerSpotted && target_) {
        // Each step keeps 95% of the speed, so 10 m/s becomes 9.5 and then about 9. Between 5 and
        // 15 m no thrust is added and the drone settles into a hover.
        rb->SetVelocity(rb->velocity() * kHoverDamping);
        const float d = engine::Vector3::Distance(transform()->position(), target_->position());
        if (d > kKeepFar) rb->AddForce(transform()->forward() * kApproach, engine::ForceMode::Acceleration);
        else if (d < kKeepNear) rb->AddForce(transform()->forward() * -kBackOff, engine::ForceMode::Impulse);
    } else if (toLastKnownPos) {
        Search();
    }
    const engine::Vector3 toView = viewTarget - transform()->position();
    if (toView.magnitude() > 0.00001f) {
        const engine::Quaternion want = engine::Quaternion::LookRotation(toView.normalized());
        const float angle = engine::Quaternion::Angle(transform()->rotation(), want);
        // The share of the remaining angle turned per step grows with that angle: at 90° it is
        // 0.075 + 0.0225 = 0.0975, a turn of about 8.8°, while close to the aim it falls toward
        // 7.5%.
        transform()->SetRotation(engine::Quaternion::Slerp(transform()->rotation(), want, angle * kTurnPerDegree + kTurnBase));
    }
    if (rb->velocity().magnitude() > kMaxSpeed) rb->SetVelocity(rb->velocity().normalized() * kMaxSpeed);
}

// Flying to where the target was last seen: around what blocks the way, then wandering near it.
void Drone::Search() {
    // While blockCooldown runs, viewTarget stays on the detour point chosen below; at 0 the drone
    // aims for the last known position again.
    if (blockCooldown != 0) blockCooldown = std::max(0.0f, blockCooldown - kSearchStep);
    else viewTarget = lastKnownPos;
    rb->AddForce(transform()->forward() * kSearchAcceleration, engine::ForceMode::Acceleration);
    const engine::Vector3 p = transform()->position();
    // The probe repeats about every 10 steps, as 0.1 falls by 0.01 a step. From 5 m down to 3 m
    // neither branch applies and it simply flies on.
    if (checkCooldown == 0 && engine::Vector3::Distance(p, lastKnownPos) > kSearchNear) {
        checkCooldown = 0.1f;
        const engine::Vector3 dir = (viewTarget - p).normalized();
        engine::RaycastHit hit;
        // The box starts one metre back, which puts its front about level with the drone. A wall
        // close ahead is then met by the sweep, not already overlapped at its start, where a cast
        // would miss it.
        if (engine::Physics::BoxCast(p - dir, engine::Vector3::one() * kBlockProbeHalf, dir, hit, transform()->rotation(),
                                     kBlockProbe, lmask.value)) {
            blockCooldown = engine::Random::Range(1.5f, 3.0f);
            // The point lies up to 100 m off on each axis, so it serves as a direction to fly in,
            // not a place to reach. It holds for 1.5 to 3 on the timer, roughly 150 to 300 steps.
            viewTarget = p + engine::Vector3(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                                             engine::Random::Range(-1.0f, 1.0f)) *
                                 kDetour;
        }
    } else if (engine::Vector3::Distance(p, lastKnownPos) < kWanderWithin) {
        engine::RaycastHit hit;
        // Having arrived, it takes the surface hit by a ray in a random direction as its next
        // goal, or the world's origin when the ray meets nothing.
        lastKnownPos = engine::Physics::Raycast(p, engine::Random::onUnitSphere(), hit, engine::Physics::kInfinity,
                                                lmask.value)
                           ? hit.point
                           : engine::Vector3::zero();
    }
    if (checkCooldown != 0) checkCooldown = std::max(0.0f, checkCooldown - kSearchStep);
}

void Drone::RandomDodge() {
    if (!rb) return;
    // Only the sign of the draw counts: the sideways push has full strength either way, while the
    // lift varies between -5 and 5.
    const float side = engine::Random::Range(-5.0f, 5.0f) < 0 ? -1.0f : 1.0f;
    rb->AddForce(transform()->up() * engine::Random::Range(-kDodgeLift, kDodgeLift) + transform()->right() * side * kDodgeSide,
                 engine::ForceMode::Impulse);
}

void Drone::Shoot() {
    // A wind-up still pending when the drone dies ends here without a volley.
    if (crashing) return;
    if (projectile) {
        const engine::Vector3 e = transform()->eulerAngles();
        // The random roll turns the up axis used below, so the line of three shots lies at a
        // different slant each time while the middle one still flies along the drone's aim.
        const engine::Quaternion first =
            engine::Quaternion::Euler(e.x, e.y, static_cast<float>(engine::Random::Range(0, 360)));
        const engine::Vector3 firstPos = transform()->position() + transform()->forward() * kShotSpacing;
        const engine::Vector3 up = first * engine::Vector3::up();
        const float tilt = difficulty > 2 ? kHardSpread : 0;
        auto fire = [&](engine::Vector3 at, engine::Quaternion rot) {
            engine::GameObject* shot = engine::Instantiate(projectile.get(), at, rot);
            if (!shot) return;
            shot->transform()->SetLocalScale(projectile->transform()->localScale() * 0.5f);
            if (auto* p = shot->GetComponent<Projectile>()) {
                p->safeEnemyType = EnemyType::Drone;
                p->speed = kShotSpeed;
            }
        };
        fire(firstPos, first);
        const engine::Vector3 fe = first.eulerAngles();
        // Both outer shots share this rotation, so they stay parallel to each other; up to
        // difficulty 2 they are parallel to the middle one too.
        const engine::Quaternion outer = engine::Quaternion::Euler(fe.x + tilt, fe.y, fe.z);
        fire(firstPos + up * kShotSpacing, outer);
        fire(firstPos - up * kShotSpacing, outer);
    }
    for (auto& mr : mrs)
        if (mr && origMaterial) mr->SetSharedMaterial(origMaterial);
}

// The part hit, the crit multiplier and the hit point are ignored; multiplier is taken off health
// as it is.
void Drone::GetHurt(engine::GameObject*, engine::Vector3 force, float multiplier, float, engine::Vector3) {
    if (!eid) eid = GetComponent<EnemyIdentifier>();
    const Hitter h = eid ? HitterOf(eid->hitter) : Hitter::Other;
    if (crashing) {
        // The first punch on a dive parries it and does not detonate it. Velocity is cleared and
        // the body turned along the camera, and FixedUpdate then drives it that way. Later punches
        // fall through to the test below.
        if (h == Hitter::Punch && !parried) {
            parried = true;
            if (rb) rb->SetVelocity(engine::Vector3::zero());
            if (camObj) {
                transform()->SetRotation(camObj->transform()->rotation());
                if (Punch* arm = camObj->GetComponentInChildren<Punch>(true)) {
                    if (auto* armAnim = arm->GetComponent<engine::Animator>()) armAnim->Play("Hook", -1, kHookTime);
                    arm->Parry();
                }
            }
        } else if (multiplier >= 1 || canInterruptCrash) {
            Explode();
        }
        return;
    }
    health -= multiplier;
    // Reported after the damage is taken off, so the kill flag is already right, and before Die
    // changes the state. Hits by other enemies earn no style.
    if (h != Hitter::Enemy && eid) enemystyle::HitCalculator(eid->hitter, "drone", "", health <= 0, gameObject());
    if (health <= 0) Die(h);
    else Survive(force, multiplier);
}

void Drone::Die(Hitter h) {
    // Set first, because it sends later hits down GetHurt's dive branch: Die is not reached again
    // from there and the kill is counted once.
    crashing = true;
    killedByPlayer = h != Hitter::Enemy;
    deaths::CountKill(gameObject());
    if (target_) {
        crashTarget = target_->position();
        // The heading is fixed at the moment of death and the dive does not follow the target
        // afterwards. Without a target it goes wherever the drone was facing.
        transform()->LookAt(crashTarget);
    }
    bodykit::Play(aud.get(), deathSound, 0.75f, 0.85f, 1.35f, 11);
    bodykit::Burst(bigBlood, transform()->position(), gameObject(), Hitter::Other, false);
    deaths::CountForWave(gameObject());
    Invoke("CanInterruptCrash", kCrashInterruptAfter);
    Invoke("Explode", kCrashFuse);
}

void Drone::Survive(engine::Vector3 force, float multiplier) {
    bodykit::Play(aud.get(), hurtSound, aud ? aud->volume : 1, 0.85f, 1.35f, 12);
    if (rb) {
        // Old motion is cut to a tenth before the push, so the hit decides where it drifts. A
        // force of 2000 becomes an impulse of 20.
        rb->SetVelocity(rb->velocity() / 10);
        if (force.magnitude() > 0) rb->AddForce(force.normalized() * (force.magnitude() / 100), engine::ForceMode::Impulse);
        if (rb->velocity().magnitude() > kMaxSpeed) rb->SetVelocity(rb->velocity().normalized() * kMaxSpeed);
    }
    if (smallBlood) {
        engine::GameObject* blood =
            engine::Instantiate(smallBlood.get(), transform()->position(), engine::Quaternion::identity());
        if (engine::Transform* zone = gore::Container(gameObject(), false)) blood->transform()->SetParent(zone, true);
        if (multiplier >= 1) gore::SetHealing(blood, kHardHitHealing);
        gore::Ready(blood);
        if (auto* particles = blood->GetComponent<engine::ParticleSystem>()) particles->Play();
    }
    // Damage 1 throws 2 gibs and 2.5 throws 3; anything below 1 throws none.
    if (multiplier >= 1) bodykit::Gibs(gib, static_cast<int>(std::floor(multiplier)) + 1, transform()->position(), gameObject());
}

void Drone::CanInterruptCrash() { canInterruptCrash = true; }

void Drone::Explode() {
    // A collision, a hit and the fuse can each call this during one dive; the flag keeps it to a
    // single blast.
    if (exploded) return;
    exploded = true;
    if (explosion) {
        engine::GameObject* blast = engine::Instantiate(explosion.get(), transform()->position(), engine::Quaternion::identity());
        // The flag was set in Die from the killing hit, so a drone finished off by another enemy
        // leaves friendlyFire as the template has it.
        if (blast && killedByPlayer)
            for (Explosion* e : blast->GetComponentsInChildren<Explosion>(true)) e->friendlyFire = true;
    }
    Release();
    engine::Destroy(gameObject());
}

void Drone::OnCollisionEnter(const engine::Collision& c) {
    // Touching things while hovering is harmless; in a dive, the player's tag or one of the listed
    // layers sets it off.
    if (!crashing || !c.gameObject) return;
    const int layer = c.gameObject->layer();
    bool crashLayer = c.gameObject->CompareTag(tag::Player);
    for (int l : kCrashLayers) crashLayer = crashLayer || layer == l;
    if (crashLayer) Explode();
}

void Drone::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) { bodykit::Play(aud.get(), clip, 0.5f, 0.85f, 1.35f, 12); }

void Drone::Describe(engine::Schema<Drone>& s) {
    s.field("friendly", &Drone::friendly)
        .field("spawnIn", &Drone::spawnIn)
        .field("dontStartAware", &Drone::dontStartAware)
        .field("spawnEffect", &Drone::spawnEffect)
        .field("health", &Drone::health)
        .field("lmask", &Drone::lmask)
        .field("smallBlood", &Drone::smallBlood)
        .field("bigBlood", &Drone::bigBlood)
        .field("explosion", &Drone::explosion)
        .field("gib", &Drone::gib)
        .field("projectile", &Drone::projectile)
        .field("hurtSound", &Drone::hurtSound)
        .field("deathSound", &Drone::deathSound)
        .field("windUpSound", &Drone::windUpSound)
        .field("spotSound", &Drone::spotSound)
        .field("loseSound", &Drone::loseSound)
        .field("shootMaterial", &Drone::shootMaterial)
        .field("musicRequested", &Drone::musicRequested)
        .op("Explode", &Drone::Explode)
        .op("Shoot", &Drone::Shoot)
        .op("RandomDodge", &Drone::RandomDodge)
        .op("SlowUpdate", &Drone::SlowUpdate)
        .op("CanInterruptCrash", &Drone::CanInterruptCrash);
}

ENGINE_REGISTER(Drone);

}  // namespace game
