/*
 * Runs the boss as a cycle of a free phase and an attack phase, told apart by inAction. While
 * free, Update steers the agent and ChooseAttack may spend a readiness value to start an attack,
 * which switches the agent off. The later steps of an attack are operations registered in
 * Describe: StopTracking has to fix projectedPlayerPos before OrbSpawn aims with it, Dash hands
 * dashPower to FixedUpdate, and StopAction must come last, because no other method clears
 * inAction. Enraging runs beside this cycle: the enraged flag speeds up readiness at once, and
 * EnrageNow follows a second later.
 */
#include "bosses/StatueBoss.h"
#include "bosses/EnrageEffect.h"
#include "combat/Combat.h"
#include "combat/PhysicalShockwave.h"
#include "combat/Projectile.h"
#include "enemies/GroundCheckEnemy.h"
#include "enemies/Services.h"
#include "enemies/Statue.h"
#include "enemies/SwingCheck2.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioDistortionFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kWalkStopDistance = 3;    // nearer than this it turns in place instead of walking
constexpr float kWalkingSpeed = 1;        // agent speed above which the walk clip plays
constexpr float kMeleeReach = 15;         // flat distance of the melee zone
constexpr float kMeleeHeight = 9;         // height gap of the melee zone...
constexpr float kMeleeHeightRising = 19;  // ...stretched while the player rises faster than
constexpr float kRisingSpeed = 2;         // this (units per second): a jump does not dodge it
constexpr float kAlwaysTackleHeight = 5;  // a stomp's wave cannot reach a target this far up
constexpr int kOddsStep = 20;             // percent moved per choice, away from the last one
constexpr float kBackUpHealth = 40;
constexpr float kDesperateHealth = 20;    // enrages by itself below this on the top difficulties
constexpr float kWoundedHealth = 60;      // readiness slows below this unless enraged
constexpr float kEnrageDelay = 1;         // seconds from the roar to the change
constexpr float kOrbRegrowRate = 20;      // light range per second

// Readiness per second while wounded, and by difficulty otherwise.
float RangedRate(int difficulty) { return difficulty >= 4 ? 0.32f : difficulty == 3 ? 0.285f : 0.275f; }
// From empty, 0.375 per second refills in about 2.7 seconds and 0.4 in 2.5. An enraged boss never
// gets this far: Update fills its melee readiness at once.
float MeleeRate(int difficulty) { return difficulty >= 4 ? 0.4f : difficulty == 3 ? 0.385f : 0.375f; }

// The tackle's speed factor and its decay per physics step: lower difficulties dash slower and shorter.
struct DashTuning {
    float speed, decay;
};
// Speed scales the push, while decay divides dashPower each step. From 200, power falls to 1 or
// less after 74 steps at 1.075 and after 144 at 1.0375, so the slower dash takes longer to die out
// unless StopDash ends it first.
DashTuning DashFor(int difficulty) {
    if (difficulty >= 3) return {1, 1.075f};
    if (difficulty == 2) return {1 / 1.25f, 1.065625f};
    if (difficulty == 1) return {1 / 1.5f, 1.05625f};
    return {0.5f, 1.0375f};
}

// Null when nothing was spawned or the spawned object has no audio source, so callers that change
// the pitch must check the result.
engine::AudioSource* SpawnSoundAt(const engine::Ref<engine::GameObject>& sound, engine::Vector3 at) {
    engine::GameObject* go = combat::Spawn(sound, at, engine::Quaternion::identity());
    return go ? go->GetComponent<engine::AudioSource>() : nullptr;
}
}  // namespace

void StatueBoss::Start() {
    anim = GetComponentInChildren<engine::Animator>();
    nma = GetComponentInChildren<engine::NavMeshAgent>();
    rb = GetComponentInChildren<engine::Rigidbody>();
    part = GetComponentInChildren<engine::ParticleSystem>();
    orbLight = GetComponentInChildren<engine::Light>();
    st = GetComponent<Statue>();
    player = engine::GameObject::FindWithTag(tag::Player);
    if (player) {
        playerrb = player->GetComponent<engine::Rigidbody>();
        cc = player->GetComponentInChildren<CameraController>(true);
    }
    if (orbLight) origRange = orbLight->range;
    // A hostile boss aims at the camera even if the level set a target. A friendly one keeps the
    // level's target, and the player is the fallback when there is none.
    if (!friendly && cc) target = cc->transform();
    if (!target && player) target = player->transform();
    difficulty = services::Difficulty();
    // The attack operations are timed by the clips, so a faster animator shortens whole attacks
    // and not just their looks.
    if (difficulty > 2 && anim) anim->speed *= 1.2f;
    gc = GetComponentInChildren<GroundCheckEnemy>();
}

// Without a Statue this reads 0, which is below every health threshold in Update.
float StatueBoss::BodyHealth() const { return st ? st->health : 0; }

// With no ground check the boss counts as grounded, so melee and the agent's return are not
// blocked.
bool StatueBoss::OnGround() const { return !gc || gc->onGround; }

// The target's position brought to the boss's own height. It needs a target: Update tests for one
// before calling this or ChooseAttack.
engine::Vector3 StatueBoss::FlatTarget() const {
    engine::Vector3 t = target->position();
    return engine::Vector3(t.x, transform()->position().y, t.z);
}

// Levelling the point keeps the boss upright when the target is above or below. A point on top of
// the boss gives no direction, so the facing is then left alone.
void StatueBoss::FaceFlat(engine::Vector3 point) {
    point.y = transform()->position().y;
    if (engine::Vector3::Distance(point, transform()->position()) > 0.0001f) transform()->LookAt(point);
}

void StatueBoss::Update() {
    const float dt = engine::Time::deltaTime;
    if (!inAction && target) {
        const engine::Vector3 flat = FlatTarget();
        const float flatDistance = engine::Vector3::Distance(flat, transform()->position());
        if (nma && nma->enabled()) {
            if (flatDistance > kWalkStopDistance && nma->isOnNavMesh()) {
                nma->SetDestination(target->position());
            } else {
                // Its own position as destination ends the walk. A standing agent does not turn
                // toward the target, so the facing is set by hand.
                nma->SetDestination(transform()->position());
                FaceFlat(flat);
            }
        }
        if (anim) anim->SetBool("Walking", nma && nma->velocity().magnitude() > kWalkingSpeed);
        ChooseAttack();
    }
    if (tracking && target) FaceFlat(target->position());
    // The flag makes this a single switch-on: if the backup is later turned off, it is not
    // revived.
    if (backUp && !backUpUsed_ && BodyHealth() < kBackUpHealth) {
        backUpUsed_ = true;
        backUp->SetActive(true);
    }
    // Setting the flag together with the Invoke keeps the next frame from queueing a second
    // change.
    if (difficulty > 3 && !enraged && BodyHealth() < kDesperateHealth) {
        enraged = true;
        Invoke("EnrageNow", kEnrageDelay);
    }
    if (orbGrowing && orbLight) {
        orbLight->range = engine::Mathf::MoveTowards(orbLight->range, origRange, kOrbRegrowRate * dt);
        if (orbLight->range >= origRange) orbGrowing = false;
    }
    const bool wounded = BodyHealth() < kWoundedHealth;
    // Both readiness values also refill during an attack, since these steps stand outside the
    // inAction test.
    if (rangedRecharge < 1) {
        // Enraged is tested first, so low health does not slow an enraged boss. From empty the orb
        // is ready after 2.5 seconds enraged, about 6.7 wounded and about 3.6 at difficulty 2.
        const float rate = enraged ? 0.4f : wounded ? 0.15f : RangedRate(difficulty);
        rangedRecharge = engine::Mathf::MoveTowards(rangedRecharge, 1, rate * dt);
    }
    if (meleeRecharge < 1) {
        if (enraged) meleeRecharge = 1;
        else meleeRecharge = engine::Mathf::MoveTowards(meleeRecharge, 1, (wounded ? 0.25f : MeleeRate(difficulty)) * dt);
    }
}

// Picks the next attack for a free boss: melee inside its zone, the orb outside it.
void StatueBoss::ChooseAttack() {
    const engine::Vector3 here = transform()->position();
    const float flatDistance = engine::Vector3::Distance(FlatTarget(), here);
    // An airborne boss is never in the melee zone and can only throw.
    bool inZone = OnGround() && flatDistance < kMeleeReach;
    if (inZone && player) {
        const float gap = std::abs(here.y - player->transform()->position().y);
        const bool rising = playerrb && playerrb->velocity().y > kRisingSpeed;
        // With a height gap of 12, a player rising at 5 units per second is still in the zone,
        // while one standing on a ledge there gets the orb.
        inZone = gap < kMeleeHeight || (rising && gap < kMeleeHeightRising);
    }
    if (inZone) {
        // Inside the zone it waits for melee to recharge and does not fall back to the orb, even
        // if that is ready.
        if (meleeRecharge < 1) return;
        const int roll = engine::Random::Range(0, 100);
        meleeRecharge = 0;
        if (target->position().y - here.y >= kAlwaysTackleHeight || roll <= tackleChance) {
            // Tackles in a row take the chance from 50 to 30, 10 and -10. No roll is that low, so
            // the fourth pick is a stomp unless the target's height forces another tackle.
            tackleChance = std::min(tackleChance, 50) - kOddsStep;
            inAction = true;
            Tackle();
        } else {
            // The mirror case: stomps in a row give 70, 90 and 110, and then each roll means a
            // tackle. The max with 50 first drops any lean left by earlier tackles, so 10 becomes
            // 70.
            tackleChance = std::max(tackleChance, 50) + kOddsStep;
            inAction = true;
            Stomp();
        }
    } else if (rangedRecharge >= 1) {
        rangedRecharge = 0;
        inAction = true;
        Throw();
    }
}

// Takes the transform away from the agent, so that facing and dash velocity are not fought by its
// own steering. StopAction gives it back.
void StatueBoss::StopMoving() {
    if (nma) {
        nma->updatePosition = false;
        nma->updateRotation = false;
        nma->SetEnabled(false);
    }
    if (target) FaceFlat(target->position());
}

// Does not set tracking, so the stomp keeps the facing that StopMoving gave it. Clearing launching
// drops the throw-back left on by an earlier tackle.
void StatueBoss::Stomp() {
    StopMoving();
    if (anim) anim->SetTrigger("Stomp");
    launching = false;
    SpawnSoundAt(statueChargeSound, transform()->position());
}

// Damage and launching are set here, ahead of the dash, because StartDamage copies damage into the
// swing check when the blow begins.
void StatueBoss::Tackle() {
    StopMoving();
    tracking = true;
    if (anim) anim->SetTrigger("Tackle");
    damage = 25;
    launching = true;
    SpawnSoundAt(statueChargeSound3, transform()->position());
}

void StatueBoss::Throw() {
    StopMoving();
    tracking = true;
    if (anim) anim->SetTrigger("Throw");
    SpawnSoundAt(statueChargeSound2, transform()->position());
}

void StatueBoss::StompHit() {
    if (cc) cc->CameraShake(1);
    // One wave at a time: the last one is removed before its reference is overwritten, and
    // OnDisable can then clean up the one that remains.
    if (currentStompWave) engine::Destroy(currentStompWave.get());
    if (!stompWave) return;
    engine::Transform* at = stompPos ? stompPos.get() : transform();
    currentStompWave = engine::Instantiate(stompWave.get(), at->position(), engine::Quaternion::identity());
    if (!currentStompWave) return;
    if (auto* wave = currentStompWave->GetComponent<PhysicalShockwave>()) {
        wave->damage = 25;
        wave->maxSize = 100;
        wave->enemy = true;
        wave->enemyType = EnemyType::Statue;
        wave->speed = difficulty >= 3 ? 50.0f : 35.0f;
    }
}

// Ends the turning and leads the target by 0.35 seconds of the player's velocity: at 10 units per
// second it faces 3.5 units ahead. A dash then runs along this facing, and a throw reuses the
// stored point.
void StatueBoss::StopTracking() {
    tracking = false;
    if (!target) return;
    const engine::Vector3 playerVelocity = playerrb ? playerrb->velocity() : engine::Vector3::zero();
    projectedPlayerPos = target->position() + playerVelocity * 0.35f;
    FaceFlat(projectedPlayerPos);
}

void StatueBoss::OrbSpawn() {
    if (orbProjectile && orbLight && target) {
        engine::Transform* hand = orbLight->transform();
        const float targetY = target->position().y;
        // Half the predicted rise again: a jumping player is met above where he will be.
        const engine::Vector3 aim(projectedPlayerPos.x, targetY + (targetY - projectedPlayerPos.y) * 0.5f,
                                  projectedPlayerPos.z);
        engine::Vector3 dir = aim - hand->position();
        // A hand exactly at the aim point gives no direction to look along, so the boss's own
        // facing is used.
        const engine::Quaternion rot =
            dir.magnitude() > 0.0001f ? engine::Quaternion::LookRotation(dir) : transform()->rotation();
        if (engine::GameObject* orb = engine::Instantiate(orbProjectile.get(), hand->position(), rot)) {
            const float push = difficulty > 2 ? 20000.0f : difficulty == 2 ? 15000.0f : 10000.0f;
            if (auto* orbBody = orb->GetComponent<engine::Rigidbody>()) orbBody->AddForce(orb->transform()->forward() * push);
            if (difficulty <= 2)
                if (auto* proj = orb->GetComponent<Projectile>()) proj->bigExplosion = false;
        }
    }
    // The light goes out even when no orb was launched. Growth is stopped too, so the hand stays
    // dark until OrbRespawn.
    if (orbLight) orbLight->range = 0;
    orbGrowing = false;
    if (part) part->Play();
}

void StatueBoss::OrbRespawn() { orbGrowing = true; }

// The body must stop being kinematic before FixedUpdate can move it by velocity. The agent is
// already off by then, through the StopMoving call in Tackle.
void StatueBoss::Dash() {
    if (rb) {
        rb->SetVelocity(engine::Vector3::zero());
        rb->SetKinematic(false);
    }
    dashPower = 200;
    damaging = true;
    if (part) {
        part->Play();
        if (auto* aud = part->GetComponent<engine::AudioSource>()) aud->Play();
    }
    StartDamage();
}

void StatueBoss::StartDamage() {
    damaging = true;
    // Looked up on first use and kept; a failed search is tried again on the next call.
    if (!swingCheck) swingCheck = GetComponentInChildren<SwingCheck2>();
    if (swingCheck) {
        swingCheck->damage = damage;
        swingCheck->DamageStart();
    }
}

void StatueBoss::StopDamage() {
    damaging = false;
    if (!swingCheck) swingCheck = GetComponentInChildren<SwingCheck2>();
    if (swingCheck) swingCheck->DamageStop();
}

void StatueBoss::StopDash() {
    if (rb) {
        rb->SetVelocity(engine::Vector3::zero());
        // In the air the body stays under physics so that it can still fall.
        if (OnGround()) rb->SetKinematic(true);
    }
    dashPower = 0;
    damaging = false;
    if (part)
        if (auto* aud = part->GetComponent<engine::AudioSource>()) aud->Stop();
    StopDamage();
}

void StatueBoss::StopAction() {
    // Off the ground the agent stays off, yet the boss is free again. It can then only throw, and
    // the StopAction after that throw restores the agent once it is grounded.
    if (nma && OnGround()) {
        nma->updatePosition = true;
        nma->updateRotation = true;
        nma->SetEnabled(true);
    }
    tracking = false;
    inAction = false;
}

void StatueBoss::Step() {
    if (engine::AudioSource* aud = SpawnSoundAt(stepSound, transform()->position()))
        aud->pitch = engine::Random::Range(0.9f, 1.1f);
}

// The tackle: the dash speed decays by the difficulty's rate every step until it dies out.
void StatueBoss::FixedUpdate() {
    if (!rb) return;
    if (dashPower > 1) {
        const DashTuning tuning = DashFor(difficulty);
        const engine::Vector3 v = rb->velocity();
        const engine::Vector3 ahead = transform()->forward() * (dashPower * tuning.speed);
        // Horizontal speed is rebuilt from the facing each step, so turning during the dash would
        // bend its path. Vertical speed is carried over to let it fall.
        rb->SetVelocity(engine::Vector3(ahead.x, v.y, ahead.z));
        dashPower /= tuning.decay;
        const engine::Vector3 after = rb->velocity();
        // Only upward speed is cut, so a bump cannot lift the boss while a drop still works.
        if (after.y > 0) rb->SetVelocity(engine::Vector3(after.x, 0, after.z));
    } else if (dashPower != 0) {
        // Runs once when the power has faded to 1 or below; setting it to exactly 0 keeps later
        // steps from zeroing the velocity again.
        rb->SetVelocity(engine::Vector3::zero());
        dashPower = 0;
        damaging = false;
    }
}

void StatueBoss::OnDisable() {
    if (currentStompWave) engine::Destroy(currentStompWave.get());
}

void StatueBoss::Enrage() {
    if (anim) {
        if (difficulty > 3) anim->speed = 1.5f;
        else if (difficulty == 3) anim->speed = 1.25f;
    }
    // The animator speed above is set even for a boss that is already enraged, but the change
    // itself must not be queued twice.
    if (enraged) return;
    enraged = true;
    Invoke("EnrageNow", kEnrageDelay);
}

// The speeds and ranges below are multiplied in place, so a second run would stack them; the
// enraged flag held by both callers prevents that.
void StatueBoss::EnrageNow() {
    if (engine::AudioSource* roar = SpawnSoundAt(statueChargeSound2, transform()->position())) {
        roar->pitch = 0.3f;
        auto* distortion = roar->GetComponent<engine::AudioDistortionFilter>();
        if (!distortion) distortion = roar->gameObject()->AddComponent<engine::AudioDistortionFilter>();
        distortion->distortionLevel = 0.5f;
    }
    if (difficulty <= 2 && anim) anim->speed *= 1.2f;
    if (orbLight) orbLight->range *= 2;
    // The regrowth goal doubles along with the light. If the orb was just thrown, the range stays
    // 0 and then grows to the new size: 20 for an original 10.
    origRange *= 2;
    if (nma) {
        nma->speed *= 5;
        nma->acceleration *= 5;
        nma->angularSpeed *= 5;
    }
    if (anim) anim->SetFloat("WalkSpeed", 1.5f);
    currentEnrageEffect = EnrageEffect::SpawnOn(enrageEffect, chest ? chest.get() : transform(), 0.4f);
    if (smr && enrageMaterial) smr->SetSharedMaterial(enrageMaterial);
}

// Update and Enrage pass the name EnrageNow to Invoke as text, so renaming the operation means
// changing those calls as well.
void StatueBoss::Describe(engine::Schema<StatueBoss>& s) {
    s.field("friendly", &StatueBoss::friendly)
        .field("target", &StatueBoss::target)
        .field("stompPos", &StatueBoss::stompPos)
        .field("stompWave", &StatueBoss::stompWave)
        .field("orbProjectile", &StatueBoss::orbProjectile)
        .field("backUp", &StatueBoss::backUp)
        .field("stepSound", &StatueBoss::stepSound)
        .field("statueChargeSound", &StatueBoss::statueChargeSound)
        .field("statueChargeSound2", &StatueBoss::statueChargeSound2)
        .field("statueChargeSound3", &StatueBoss::statueChargeSound3)
        .field("enrageEffect", &StatueBoss::enrageEffect)
        .field("enrageMaterial", &StatueBoss::enrageMaterial)
        .field("chest", &StatueBoss::chest)
        .field("smr", &StatueBoss::smr)
        .field("inAction", &StatueBoss::inAction)
        .field("tracking", &StatueBoss::tracking)
        .field("meleeRecharge", &StatueBoss::meleeRecharge)
        .field("rangedRecharge", &StatueBoss::rangedRecharge)
        .field("tackleChance", &StatueBoss::tackleChance)
        .field("dashPower", &StatueBoss::dashPower)
        .field("damaging", &StatueBoss::damaging)
        .field("damage", &StatueBoss::damage)
        .field("launching", &StatueBoss::launching)
        .field("enraged", &StatueBoss::enraged)
        .op("StompHit", &StatueBoss::StompHit)
        .op("OrbSpawn", &StatueBoss::OrbSpawn)
        .op("OrbRespawn", &StatueBoss::OrbRespawn)
        .op("StopAction", &StatueBoss::StopAction)
        .op("StopTracking", &StatueBoss::StopTracking)
        .op("Dash", &StatueBoss::Dash)
        .op("StopDash", &StatueBoss::StopDash)
        .op("StartDamage", &StatueBoss::StartDamage)
        .op("StopDamage", &StatueBoss::StopDamage)
        .op("Step", &StatueBoss::Step)
        .op("Enrage", &StatueBoss::Enrage)
        .op("EnrageNow", &StatueBoss::EnrageNow);
}

ENGINE_REGISTER(StatueBoss);
ENGINE_REGISTER(StatueBossRelay);

}  // namespace game
