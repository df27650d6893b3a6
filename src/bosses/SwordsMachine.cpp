/*
 * Drives a boss that chases its target on a nav agent, picks attacks by distance and fights in two
 * phases. Update runs the clocks for rage, phase change and a stuck idle pose, then lets Think
 * claim inAction and start an attack through StartAttack. The methods bound as ops in Describe
 * carry that attack on: heat the blade, lunge, deal damage, throw, catch, and hand control back
 * with StopAction or SemiStopAction. Knockdowns and the phase change go through Lie, and Disappear
 * makes the machine active again. The flags inAction, inSemiAction, knockedDown and active tie
 * these paths together.
 */
#include "bosses/SwordsMachine.h"
#include <algorithm>
#include "bosses/ThrownSword.h"
#include "combat/Bloodsplatter.h"
#include "enemies/EnemyIdentifierIdentifier.h"
#include "enemies/EnemyShotgun.h"
#include "enemies/Gore.h"
#include "enemies/GroundCheckEnemy.h"
#include "enemies/Machine.h"
#include "enemies/Services.h"
#include "enemies/SwingCheck2.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"
#include "player/NewMovement.h"
#include "world/CheckPoint.h"
#include "world/Door.h"
#include "world/MusicManager.h"
#include "world/Names.h"

namespace game {

namespace {
constexpr float kMeleeRange = 5;           // metres: combo or spiral
constexpr float kRunningSwingFar = 8;      // metres: the running swing's reach
constexpr float kForcedThrowDistance = 16; // metres: farther than this a throw always goes
// Beyond this the throw is certain too, since the distance is also past kForcedThrowDistance.
constexpr float kAlwaysThrowDistance = 20; // metres: a throw roll even before the wait is over
constexpr float kForcedThrowHeight = 3;    // metres the target stands above the machine
constexpr float kThrowWait = 3;            // seconds between throw rolls
constexpr float kRunningSwingRecharge = 3;
constexpr float kChanceStep = 25;          // percent an attack's chance moves per roll
constexpr float kRunningThreshold = 0.1f;  // agent speed at which the legs run
constexpr float kHardNavBonus = 3, kHardAnimSpeed = 1.2f, kHardThrowSpeed = 1.35f;
constexpr float kEnrageAnimFactor = 1.15f, kEnrageMoveFactor = 1.25f;
constexpr float kEnrageTime = 10;          // seconds an enrage lasts
constexpr float kEnrageFadeTime = 3;       // the enrage hum falls in pitch over its last seconds
constexpr float kShotgunArmHealth = 110;   // below this the first phase takes out the shotgun
constexpr float kNoRestHealth = 95;        // below this the gun fires as soon as it is ready
// Also becomes the normal speed once the first phase has ended.
constexpr float kKnockdownAgentSpeed = 20;
constexpr float kHeavyKnockdownDamage = 20;
constexpr float kHeavyKnockdownFloor = 0.1f;  // a heavy knockdown never kills
constexpr float kThrowPredictSpeed = 80, kThrowPredictScale = 0.08f, kThrowLeadHeight = 0.01f;
constexpr float kSwordCatchFallback = 5;   // seconds: the sword is back in the hand whatever happens
constexpr float kThrowRayLift = 2;
// A factor on the offset to the aim, not metres: an aim 10 m away gives a flight target about 100
// km out.
constexpr float kNoHitThrowReach = 9999;
constexpr float kCheckLoopEvery = 0.25f;
constexpr float kCheckLoopFirst = 0.5f;
constexpr float kFriendlyRange = 100;
constexpr float kSpawnEffectHeight = 1.5f;
constexpr int kRunningSwingDamage = 40, kComboDamage = 25;
constexpr float kRunningSwingSpeed = 30, kComboSpeed = 60;
constexpr float kHeatedHum = 1.5f;
constexpr float kPhaseChangeSlowDown = 0.15f;
constexpr int kRoll = 100;  // rolls are whole numbers 0 to 99

// The chance after a win: 100, 75 and 50 all give 25, 25 gives 0, and 0 gives -25. An attack wins
// when its chance is at least the roll, so at 0 just a roll of 0 wins and below that none does.
float Success(float chance) { return std::min(chance, 50.0f) - kChanceStep; }
// The chance after a loss: anything up to 50 gives 75, and 75 gives 100. A chance of 100 beats
// every roll from 0 to 99, so an attack can't lose more than two rolls in a row.
float Failure(float chance) { return std::max(chance, 50.0f) + kChanceStep; }

void SetPitch(engine::AudioSource* aud, float pitch) {
    if (aud) aud->pitch = pitch;
}

std::vector<SwingCheck2*> SwingChecksOf(engine::GameObject* go) { return go->GetComponentsInChildren<SwingCheck2>(true); }
}  // namespace

void SwordsMachine::Start() {
    nma = GetComponent<engine::NavMeshAgent>();
    player = engine::GameObject::FindWithTag(tag::Player);
    anim = GetComponentInChildren<engine::Animator>(true);
    rb = GetComponent<engine::Rigidbody>();
    mach = GetComponent<Machine>();
    shotgun = GetComponentInChildren<EnemyShotgun>(true);
    gc = GetComponentInChildren<GroundCheckEnemy>(true);
    if (swordTrail) {
        swordTrail->emitting = false;
        swordAud = swordTrail->GetComponent<engine::AudioSource>();
    }
    // Taken before the blade is first heated, because ShowCoolSword puts this material back.
    if (swordMR) origMat = swordMR->sharedMaterial();
    // Holds the gun back until Update finds the shotgun phase due and clears the delay.
    gunDelay = true;

    // A friendly machine heads for its zone until it has an enemy; a hostile one goes for the
    // player and asks for battle music once per Machine, which musicRequested remembers.
    if (friendly) {
        if (!target && targetZone) target = targetZone;
        if (target && target->GetComponent<EnemyIdentifier>()) targetingEnemy = true;
    } else {
        if (player) target = player->transform();
        if (mach && !mach->musicRequested) {
            mach->musicRequested = true;
            services::RequestBattleMusic();
        }
    }

    difficulty = services::Difficulty();
    if (difficulty > 2) {
        if (nma) nma->speed += kHardNavBonus;
        if (anim) {
            anim->speed = kHardAnimSpeed;
            anim->SetFloat("ThrowSpeedMultiplier", kHardThrowSpeed);
        }
    }
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->name() == "SwordMachine") smr = child->GetComponent<engine::Renderer>();
    if (smr) normalMaterial = smr->sharedMaterial();
    // The normal values are read after the difficulty bonus and before any rage factor. Enrage
    // multiplies these and the end of rage restores them, so taking them later would make a rage
    // permanent. On difficulty 3 the animator's normal speed is 1.2 and its raging speed 1.38.
    normalAnimSpeed = anim ? anim->speed : 1;
    normalMovSpeed = nma ? nma->speed : 0;
    if (enraged) {
        if (anim) anim->speed = normalAnimSpeed * kEnrageAnimFactor;
        if (nma) nma->speed = normalMovSpeed * kEnrageMoveFactor;
        if (smr && enragedMaterial) smr->SetSharedMaterial(enragedMaterial);
    }
    started = true;
}

void SwordsMachine::OnEnable() {
    // Before Start has run the parts aren't fetched and there is no attack to clear. Later
    // enables, such as the one in Disappear, drop whatever attack was cut off when the object went
    // inactive.
    if (!started) return;
    StopAction();
    CoolSword();
    StopMoving();
    DamageStop();
}

void SwordsMachine::OnDisable() {
    // A sword still in flight would otherwise outlive the machine that should catch it.
    if (currentThrownSword) engine::Destroy(currentThrownSword.get());
}

// A machine without a ground check counts as grounded, so its agent can still be switched back on.
bool SwordsMachine::Grounded() const { return !gc || gc->onGround; }

void SwordsMachine::FlatLookAt(engine::Vector3 point) {
    engine::Vector3 p = transform()->position();
    // Taking the machine's own height keeps the turn level. A point straight above or below then
    // falls on the machine itself and gives no direction, so the turn is skipped.
    point.y = p.y;
    if (engine::Vector3::Distance(point, p) > 0.00001f) transform()->LookAt(point);
}

engine::Vector3 SwordsMachine::TargetVelocity() const {
    if (!target) return engine::Vector3::zero();
    // An enemy target is moved by its nav agent and the player by a rigidbody, so each is asked
    // for its velocity in its own way. A target with neither counts as standing still.
    if (targetingEnemy) {
        if (auto* agent = target->GetComponent<engine::NavMeshAgent>()) return agent->velocity();
        return engine::Vector3::zero();
    }
    if (auto* body = target->GetComponent<engine::Rigidbody>()) return body->velocity();
    return engine::Vector3::zero();
}

void SwordsMachine::Update() {
    if (active && nma) {
        if (friendly) FriendlyTargeting();
        // The agent is disabled during an attack, so a destination is set just between attacks.
        if (!inAction && target && nma->enabled()) {
            nma->SetDestination(target->position());
            if (anim) anim->SetBool("Running", nma->velocity().magnitude() > kRunningThreshold);
        }
        // Think is called during attacks as well, because its recharge clocks tick there; it tests
        // inAction itself. A friendly machine that is merely walking to its zone doesn't think at
        // all.
        if (target && (!friendly || targetingEnemy))
            Think(engine::Vector3::Distance(target->position(), transform()->position()));
    }

    if (!eternalRage && rageLeft > 0) {
        rageLeft = engine::Mathf::MoveTowards(rageLeft, 0, engine::Time::deltaTime);
        // The pitch follows the time left over the last three seconds: with 1.5 seconds to go it
        // is 0.5.
        if (enrageAud && rageLeft < kEnrageFadeTime) enrageAud->pitch = rageLeft / kEnrageFadeTime;
        // Undoes everything Enrage changed. EndFirstPhase leaves a sliver of rage time so that
        // this block also cleans up after a phase change.
        if (rageLeft <= 0) {
            enraged = false;
            if (smr && normalMaterial) smr->SetSharedMaterial(normalMaterial);
            if (nma) nma->speed = normalMovSpeed;
            if (anim) anim->speed = normalAnimSpeed;
            if (currentEnrageEffect) engine::Destroy(currentEnrageEffect.get());
            currentEnrageEffect = nullptr;
        }
    }

    const float health = mach ? mach->health : 0;
    // Clearing firstPhase before anything else makes this a single event, even though the health
    // stays under the threshold in later frames.
    if (firstPhase && mach && health <= phaseChangeHealth) {
        firstPhase = false;
        phaseChangeHealth = 0;
        if (bossVersion && player)
            if (auto* nm = player->GetComponent<NewMovement>()) {
                nm->ResetHardDamage();
                nm->GetHealth(999, true);
            }
        EndFirstPhase();
    }

    if ((firstPhase && health < kShotgunArmHealth) || bothPhases) {
        // usingShotgun makes this a one-time release of the gun. Without it the delay would be
        // cleared each frame, and the rests set after a shot or a melee attack would count for
        // nothing.
        if (!usingShotgun) {
            usingShotgun = true;
            gunDelay = false;
        }
    }
    // Runs each frame, so below this health a rest set by StopShotgunAim or StopShootAnimation
    // lasts no longer than the next Update.
    if (health < kNoRestHealth && usingShotgun) gunDelay = false;

    // Rescue for a state that waits on a clip which is no longer playing. If the machine is busy,
    // inactive or down but its base layer shows Idle for a full second, the action is ended, and a
    // machine that was down also goes through Disappear, which sets active again. Any other clip
    // refills the second.
    const bool pending = inAction || !active || knockedDown || downed;
    if (idleFailsafe > 0 && anim && pending && anim->GetCurrentClipName(0) == "Idle") {
        idleFailsafe = engine::Mathf::MoveTowards(idleFailsafe, 0, engine::Time::deltaTime);
        if (idleFailsafe <= 0) {
            StopAction();
            if (knockedDown || downed) Disappear();
        }
    } else {
        idleFailsafe = 1;
    }
}

// The attack choice of one frame, by distance, phase and the adaptive chances.
void SwordsMachine::Think(float distance) {
    const bool shotgunPhase = firstPhase || bothPhases;
    // In the shotgun phase the sword isn't thrown; the gun takes its place at range.
    bool skipThrow = shotgunPhase;
    // Shooting doesn't claim inAction. It plays on animator layer 1 over the chase, so the machine
    // keeps running and can still break into a swing, which then calls StopShotgunAim.
    if (shotgunPhase && !enraged && !inAction && shotgun && shotgun->gunReady && !gunDelay && !shotgunning &&
        distance > kMeleeRange) {
        shotgunning = true;
        if (anim) {
            anim->SetLayerWeight(1, 1);
            anim->SetTrigger("Shoot");
        }
        skipThrow = true;
    }
    if (!skipThrow && !enraged && !inAction && !inSemiAction &&
        ((swordThrowCharge <= 0 && distance > kMeleeRange) || distance > kAlwaysThrowDistance)) {
        // The wait starts before the roll, so a lost roll costs the full three seconds as well.
        swordThrowCharge = kThrowWait;
        const int roll = engine::Random::Range(0, kRoll);
        const bool high = target->position().y > transform()->position().y + kForcedThrowHeight;
        // A chance of 50 wins on rolls 0 to 50. Height and distance override the roll: a target
        // 3.5 m above the machine, or 17 m away, gets the sword whatever the chance.
        if (swordThrowChance >= static_cast<float>(roll) || high || distance > kForcedThrowDistance) {
            inAction = true;
            throwType = 2;
            SwordThrow();
            // The same steps as Success and Failure. Forced throws take the step too, so the
            // chance can sink well below zero, but one lost roll brings it straight back to 75.
            swordThrowChance = swordThrowChance > 50 ? 25 : swordThrowChance - kChanceStep;
        } else {
            swordThrowChance = swordThrowChance < 50 ? 75 : swordThrowChance + kChanceStep;
        }
    }

    bool melee = true;
    if (runningAttack) {
        // A throw chosen just above has already set inAction, which rules out a second attack in
        // the same frame.
        if (inAction) melee = false;
        else if (!inSemiAction && distance >= kMeleeRange && distance <= kRunningSwingFar) {
            // The recharge counts down just while runningAttack is false, so it matters after a
            // lost roll. After a win runningAttack stays true and inAction holds the next swing
            // back.
            runningAttackCharge = kRunningSwingRecharge;
            const int roll = engine::Random::Range(0, kRoll);
            if (runningAttackChance >= static_cast<float>(roll)) {
                runningAttackChance = Success(runningAttackChance);
                inAction = true;
                RunningSwing();
                StopShotgunAim();
            } else {
                runningAttackChance = Failure(runningAttackChance);
                runningAttack = false;
            }
            // Win or lose, the roll uses up this frame. At exactly 5 m both ranges match, so a
            // lost running swing can turn into a combo on the next frame.
            melee = false;
        }
    }
    if (melee && !inAction && !inSemiAction && distance <= kMeleeRange) {
        inAction = true;
        StopShotgunAim();
        // The spiral sends the sword away, so it is kept for the calm second phase; in the first
        // phase or in a rage it is always the combo.
        if (firstPhase || enraged) {
            Combo();
        } else {
            const int roll = engine::Random::Range(0, kRoll);
            if (spiralSwordChance >= static_cast<float>(roll)) {
                SwordSpiral();
                spiralSwordChance = Success(spiralSwordChance);
            } else {
                Combo();
                spiralSwordChance = Failure(spiralSwordChance);
            }
        }
    }

    // StopAction also sets runningAttack, so finishing another attack cuts this wait short.
    if (!runningAttack && runningAttackCharge > 0) {
        runningAttackCharge -= engine::Time::deltaTime;
        if (runningAttackCharge <= 0) {
            runningAttackCharge = 0;
            runningAttack = true;
        }
    }
    if (!firstPhase) {
        // Being close empties the wait, so a target that steps back out of melee range faces a
        // throw roll at once.
        if (distance <= kMeleeRange) swordThrowCharge = 0;
        else if (swordThrowCharge > 0)
            swordThrowCharge = engine::Mathf::MoveTowards(swordThrowCharge, 0, engine::Time::deltaTime);
    }
}

void SwordsMachine::FriendlyTargeting() {
    // Enemies are looked for just while the machine has no target or is still heading for its
    // zone; a chosen enemy is kept until it dies.
    const bool zoneTarget = !target || (targetZone && target.get() == targetZone.get());
    if (!enemyTargets.empty() && zoneTarget) {
        bool inSight = false;
        for (auto& e : enemyTargets) {
            if (!e) continue;
            const engine::Vector3 to = e->transform()->position() - transform()->position();
            // A ray that hits nothing on the mask means a clear line to that enemy.
            if (!engine::Physics::Raycast(transform()->position(), to.normalized(), to.magnitude(),
                                          swordThrowMask.value))
                inSight = true;
        }
        bool doorLocked = false;
        for (auto& d : doorsInPath)
            if (d && d->locked) doorLocked = true;
        // With a locked door in the path the machine fights even enemies it can't see. With the
        // doors open and no enemy in sight it forgets the whole list and walks on to the zone.
        if (doorLocked || inSight) {
            ChooseNearestTarget();
        } else {
            enemyTargets.clear();
            target = targetZone;
            targetingEnemy = false;
        }
    } else if (targetedEnemy && targetedEnemy->dead) {
        // The dead enemy leaves the list before the next is chosen; with nobody left the machine
        // returns to its zone.
        std::erase_if(enemyTargets, [&](const auto& e) { return e.get() == targetedEnemy.get(); });
        if (enemyTargets.empty()) {
            target = targetZone;
            targetedEnemy = nullptr;
            targetingEnemy = false;
        } else {
            ChooseNearestTarget();
        }
    } else if (enemyTargets.empty() && !target && targetingEnemy) {
        targetingEnemy = false;
    }
}

void SwordsMachine::ChooseNearestTarget() {
    // Starting at the range limit means an enemy 100 m or more away isn't picked, and the target
    // then stays as it was.
    float best = kFriendlyRange;
    for (auto& e : enemyTargets) {
        if (!e || e->dead) continue;
        const float d = engine::Vector3::Distance(e->transform()->position(), transform()->position());
        if (d < best) {
            best = d;
            target = e->transform();
            targetedEnemy = e;
            targetingEnemy = true;
        }
    }
    // Dropped after the loop, since erasing inside it would invalidate the iteration.
    std::erase_if(enemyTargets, [](const auto& e) { return !e || e->dead; });
}

void SwordsMachine::StopShotgunAim() {
    if (anim) anim->SetLayerWeight(1, 0);
    shotgunning = false;
    // The test keeps a rest that is already running from being scheduled twice. The rest is a
    // whole number of seconds from 5 to 9.
    if (!gunDelay) {
        gunDelay = true;
        Invoke("ShootDelay", static_cast<float>(engine::Random::Range(5, 10)));
    }
}

// Common start of the sword attacks. The agent is switched off so that it doesn't steer against
// the rigidbody, which StartMoving and FixedUpdate drive. The speed and damage are just stored:
// StartMoving and DamageStart use them later. Callers set inAction themselves.
void SwordsMachine::StartAttack(const char* trigger, float speed, int attackDamage) {
    if (nma) {
        nma->updatePosition = false;
        nma->updateRotation = false;
        nma->SetEnabled(false);
    }
    if (target) FlatLookAt(target->position());
    if (anim) anim->SetTrigger(trigger);
    if (rb) rb->SetVelocity(engine::Vector3::zero());
    moveSpeed = speed;
    damage = attackDamage;
}

void SwordsMachine::SwordThrow() {
    // Passing moveSpeed back in leaves it unchanged; the throw doesn't lunge, and the blade in
    // hand does no damage.
    StartAttack("SwordThrow", moveSpeed, 0);
    if (anim) anim->SetBool("Running", false);
    engine::Log::Info("SwordThrow");
}
void SwordsMachine::RunningSwing() { StartAttack("RunningSwing", kRunningSwingSpeed, kRunningSwingDamage); }
void SwordsMachine::SwordSpiral() {
    StartAttack("SwordSpiral", moveSpeed, 0);
    // Picks the thrownSword template in SwordSpawn, and keeps HeatSwordThrow from leading the
    // target.
    throwType = 1;
}
void SwordsMachine::Combo() { StartAttack("Combo", kComboSpeed, kComboDamage); }

void SwordsMachine::FixedUpdate() {
    if (!rb || rb->isKinematic()) return;
    // A lunge sets the whole velocity each step, the vertical part included. Otherwise sideways
    // drift is stopped and the falling speed kept.
    if (moveAtTarget) {
        rb->SetVelocity(moveTarget * moveSpeed);
    } else {
        const engine::Vector3 v = rb->velocity();
        rb->SetVelocity(engine::Vector3(0, v.y, 0));
    }
}

void SwordsMachine::StartMoving() {
    if (target) FlatLookAt(target->position());
    if (rb) {
        rb->SetVelocity(engine::Vector3::zero());
        // Lie leaves the body kinematic, and FixedUpdate skips a kinematic body, so without this
        // the lunge wouldn't move.
        rb->SetKinematic(false);
    }
    // The direction is fixed here, so a target that sidesteps after this point isn't followed.
    moveTarget = transform()->forward();
    moveAtTarget = true;
}

void SwordsMachine::StopMoving() {
    moveAtTarget = false;
    if (rb && !rb->isKinematic()) rb->SetVelocity(engine::Vector3::zero());
}

void SwordsMachine::LookAt() {
    if (target) FlatLookAt(target->position());
}

void SwordsMachine::AgentOnWhenGrounded() {
    // In the air the agent stays off and the body goes on falling under FixedUpdate.
    if (!nma || !Grounded()) return;
    nma->updatePosition = true;
    nma->updateRotation = true;
    nma->SetEnabled(true);
}

void SwordsMachine::StopAction() {
    if (mach) mach->parryable = false;
    AgentOnWhenGrounded();
    StopMoving();
    inAction = false;
    // Makes a running swing possible again at once, even if its recharge hadn't run out.
    runningAttack = true;
}

// Frees the machine while its sword is away. With inAction clear it chases again, but inSemiAction
// bars throws, swings and combos until SwordCatch, Lie or Disappear clears it.
void SwordsMachine::SemiStopAction() {
    engine::Log::Info("StopSemiAction");
    if (mach) mach->parryable = false;
    AgentOnWhenGrounded();
    inAction = false;
    inSemiAction = true;
    if (anim) anim->SetTrigger("AnimationCancel");
}

void SwordsMachine::HeatSword() {
    if (swordTrail) swordTrail->emitting = true;
    if (swordMR && heatMat) swordMR->SetSharedMaterial(heatMat);
    SetPitch(swordAud.get(), kHeatedHum);
    if (flash && head) engine::Instantiate(flash.get(), head->position(), head->rotation());
    // The heated blade marks the moment the attack can be parried. SwordSpawn, DamageStop and the
    // stop methods close that moment again.
    if (mach) mach->parryable = true;
}

void SwordsMachine::HeatSwordThrow() {
    HeatSword();
    if (gunFlash && head) engine::Instantiate(gunFlash.get(), head->position(), head->rotation());
    // A spiral isn't aimed, so the prediction is just for the straight throw.
    if (throwType != 2 || !target) return;
    const float distance = engine::Vector3::Distance(target->position(), transform()->position());
    if (targetingEnemy) {
        // One second of the enemy's movement, whatever the distance.
        targetFuturePos = target->position() + TargetVelocity();
    } else {
        const float speed = anim ? anim->speed : 1;
        // The lead grows with the square of the distance. For a target moving at 10 m/s with
        // animator speed 1, it is 10 * (20 / 80) * 20 * 0.08 = 4 m at 20 m, but 1 m at 10 m.
        // SwordSpawn reuses this point, so the throw goes where the machine turned here.
        targetFuturePos = target->position() +
                          TargetVelocity() * (distance / kThrowPredictSpeed) * distance * kThrowPredictScale * speed;
    }
    FlatLookAt(targetFuturePos);
}

void SwordsMachine::ShowCoolSword() {
    if (swordTrail) swordTrail->emitting = false;
    if (swordMR && origMat) swordMR->SetSharedMaterial(origMat);
    SetPitch(swordAud.get(), 1);
}

void SwordsMachine::CoolSword() { ShowCoolSword(); }

void SwordsMachine::HideSword() {
    if (swordMR) swordMR->SetEnabled(false);
    ShowCoolSword();
    // Has to follow ShowCoolSword, which sets the pitch to 1; the hum stays silent until
    // SwordCatch raises it.
    SetPitch(swordAud.get(), 0);
}

void SwordsMachine::DamageStart() {
    if (swingSound && swordTrail)
        engine::Instantiate(swingSound.get(), swordTrail->transform()->position(), engine::Quaternion::identity());
    damaging = true;
    for (SwingCheck2* check : SwingChecksOf(gameObject())) {
        // The damage chosen by StartAttack is handed over before the check is switched on, so it
        // doesn't start with the last attack's value.
        check->damage = damage;
        check->DamageStart();
    }
}

void SwordsMachine::DamageStop() {
    damaging = false;
    if (mach) mach->parryable = false;
    for (SwingCheck2* check : SwingChecksOf(gameObject())) check->DamageStop();
}

void SwordsMachine::PlayerBeenHit() {
    for (SwingCheck2* check : SwingChecksOf(gameObject())) check->playerBeenHit = true;
}

void SwordsMachine::ShootGun() {
    // If a sword attack began after the aim, the shot is dropped. The shotgun is null once the arm
    // is gone.
    if (!inAction && shotgun) shotgun->Fire();
}

void SwordsMachine::FlashGun() {
    if (gunFlash && head) engine::Instantiate(gunFlash.get(), head->position(), head->rotation());
}

void SwordsMachine::StopShootAnimation() {
    if (mach) mach->parryable = false;
    if (anim) anim->SetLayerWeight(1, 0);
    shotgunning = false;
    // A finished shot earns a longer rest than a broken-off aim: 5 to 19 whole seconds.
    gunDelay = true;
    Invoke("ShootDelay", static_cast<float>(engine::Random::Range(5, 20)));
}

void SwordsMachine::ShootDelay() { gunDelay = false; }

void SwordsMachine::SwordSpawn() {
    if (!anim || anim->GetCurrentStateName(0) != "Knockdown") engine::Log::Info("SwordSpawn");
    if (mach) mach->parryable = false;
    if (!target) return;
    engine::Vector3 aim = target->position();
    if (throwType == 2) {
        if (targetingEnemy) {
            aim = target->position() + TargetVelocity();
        } else {
            const float distance = engine::Vector3::Distance(target->position(), transform()->position());
            aim = targetFuturePos;
            // The sideways lead comes from HeatSwordThrow, but the height is taken afresh. A
            // target falling at 10 m/s from 20 m away is aimed at 10 * 20 * 0.01 = 2 m below its
            // present height.
            aim.y = target->position().y + TargetVelocity().y * distance * kThrowLeadHeight;
            // The lead stops at whatever stands between the target and where it is headed.
            const engine::Vector3 lead = aim - target->position();
            engine::RaycastHit hit;
            if (lead.magnitude() > 0 && engine::Physics::Raycast(target->position(), lead.normalized(), hit,
                                                                 lead.magnitude(), swordThrowMask.value))
                aim = hit.point;
        }
    }
    FlatLookAt(aim);
    const size_t slot = static_cast<size_t>(throwType);
    // A throwType outside the list gives no template, and no new sword is made.
    engine::GameObject* tmpl = slot < thrownSword.size() ? thrownSword[slot].get() : nullptr;
    const engine::Vector3 p = transform()->position();
    const float handHeight = handTransform ? handTransform->position().y : p.y;
    if (tmpl) {
        // The spiral sword starts unrotated; the straight one faces the way the machine does.
        const engine::Quaternion rot = throwType == 1 ? engine::Quaternion::identity() : transform()->rotation();
        currentThrownSword = engine::Instantiate(tmpl, engine::Vector3(p.x, handHeight, p.z), rot);
    }
    HideSword();
    // The ray starts 2 m up, above the machine's feet. The sword flies to the first thing hit on
    // the mask or, with no hit, to a point far out along the line to the aim.
    const engine::Vector3 from = p + engine::Vector3(0, kThrowRayLift, 0);
    const engine::Vector3 offset = aim - p;
    engine::RaycastHit hit;
    engine::Vector3 flightTarget = p + offset * kNoHitThrowReach;
    if (offset.magnitude() > 0 &&
        engine::Physics::Raycast(from, (aim - from).normalized(), hit, engine::Physics::kInfinity, swordThrowMask.value))
        flightTarget = hit.point;
    if (currentThrownSword)
        if (ThrownSword* sword = currentThrownSword->GetComponentInChildren<ThrownSword>(true))
            sword->SetPoints(flightTarget, handTransform.get());
    // After a straight throw the machine may move while the sword flies; a spiral keeps it in the
    // action.
    if (throwType == 2) SemiStopAction();
    // Brings the sword back if nothing else has called SwordCatch by then.
    Invoke("SwordCatch", kSwordCatchFallback);
}

void SwordsMachine::SwordCatch() {
    if (mach) mach->parryable = false;
    // A machine that is down gets its sword back without the catch clip, which would pull it out
    // of the knockdown.
    if (!knockedDown && !downed) {
        inAction = true;
        if (anim) anim->SetTrigger("SwordCatch");
    }
    inSemiAction = false;
    if (swordMR) swordMR->SetEnabled(true);
    SetPitch(swordAud.get(), 1);
    swordThrowCharge = kThrowWait;
    // An early catch must drop the timed one, or the catch clip would play again in the middle of
    // a later attack.
    CancelInvoke("SwordCatch");
}

// Lies the machine in a knockdown: no swing, no aim, the sword back to cold, the agent
// parked and the body still.
void SwordsMachine::Lie(const char* state) {
    DamageStop();
    knockedDown = true;
    // Being down counts as an action, so Think starts nothing until Disappear or StopAction clears
    // it.
    inAction = true;
    inSemiAction = false;
    if (anim) anim->SetLayerWeight(1, 0);
    shotgunning = false;
    gunDelay = true;
    CancelInvoke("ShootDelay");
    if (swordMR) swordMR->SetEnabled(true);
    ShowCoolSword();
    if (nma) {
        nma->SetEnabled(true);
        nma->speed = kKnockdownAgentSpeed;
        nma->updatePosition = false;
        nma->updateRotation = false;
        nma->SetEnabled(false);
    }
    moveAtTarget = false;
    if (target) FlatLookAt(target->position());
    if (rb) {
        // The speed is cleared while the body may still be moving, before it turns kinematic.
        rb->SetVelocity(engine::Vector3::zero());
        rb->SetKinematic(true);
    }
    // EndFirstPhase passes null because it rebinds the animator and triggers the clip itself.
    if (anim && state) anim->Play(state, 0, 0);
}

void SwordsMachine::Knockdown(bool light) {
    engine::Log::Info("Knockdown");
    Lie(light ? "LightKnockdown" : "Knockdown");
    engine::GameObject* limb = nullptr;
    // Takes the first body part that isn't the machine's own object, to carry the damage and the
    // blood.
    for (auto* link : GetComponentsInChildren<EnemyIdentifierIdentifier>(true))
        if (link->gameObject() != gameObject()) {
            limb = link->gameObject();
            break;
        }
    if (!light && mach && limb) {
        if (auto* eid = GetComponent<EnemyIdentifier>()) eid->hitter = std::string(hitter::kProjectile);
        // Above 20 health the hit is 20. At 12 health it is 11.9, which leaves 0.1.
        const float hp = mach->health;
        mach->GetHurt(limb, engine::Vector3::zero(),
                      hp > kHeavyKnockdownDamage ? kHeavyKnockdownDamage : hp - kHeavyKnockdownFloor, 0);
    }
    if (mach && limb && mach->headBlood) {
        engine::GameObject* blood =
            engine::Instantiate(mach->headBlood.get(), limb->transform()->position(), engine::Quaternion::identity());
        gore::Ready(blood);
        if (auto* particles = blood->GetComponent<engine::ParticleSystem>()) particles->Play();
    }
    if (!light && bigPainSound) engine::Instantiate(bigPainSound.get(), transform());
    // Comes after Lie, which sets the agent's speed to 20; Enrage replaces that with the raging
    // speed.
    Enrage();
}

void SwordsMachine::Enrage() {
    if (bothPhases || eternalRage) return;
    // A second rage refills the ten seconds without stacking, since both speeds are worked out
    // from the normal values.
    enraged = true;
    rageLeft = kEnrageTime;
    if (anim) anim->speed = normalAnimSpeed * kEnrageAnimFactor;
    if (nma) nma->speed = normalMovSpeed * kEnrageMoveFactor;
    if (smr && enragedMaterial) smr->SetSharedMaterial(enragedMaterial);
    if (bigPainSound)
        if (auto* pain = engine::Instantiate(bigPainSound.get(), transform()))
            SetPitch(pain->GetComponent<engine::AudioSource>(), 2);
    // An effect that is still running is kept. Its pitch is reset below because the fade may
    // already have lowered it.
    if (!currentEnrageEffect && enrageEffect) {
        engine::Transform* under = mach && mach->chest ? mach->chest->transform() : transform();
        currentEnrageEffect = engine::Instantiate(enrageEffect.get(), under);
        if (currentEnrageEffect) enrageAud = currentEnrageEffect->GetComponent<engine::AudioSource>();
    }
    SetPitch(enrageAud.get(), 1);
}

void SwordsMachine::Down() {
    // Set before CheckLoop is scheduled, as the loop ends as soon as downed is false.
    downed = true;
    Lie("Knockdown");
    Invoke("CheckLoop", kCheckLoopFirst);
    if (mach && mach->headBlood)
        for (auto* link : GetComponentsInChildren<EnemyIdentifierIdentifier>(true))
            if (link->gameObject() != gameObject()) {
                gore::Ready(engine::Instantiate(mach->headBlood.get(), link->transform()->position(),
                                                engine::Quaternion::identity()));
                break;
            }
    if (bigPainSound) engine::Instantiate(bigPainSound.get(), transform());
}

void SwordsMachine::CheckLoop() {
    if (!downed) return;
    // Putting the clip back to the same point every quarter second keeps the machine lying instead
    // of getting up.
    if (anim) anim->Play("Knockdown", 0, 0.25f);
    Invoke("CheckLoop", kCheckLoopEvery);
}

void SwordsMachine::EndFirstPhase() {
    engine::Log::Info("EndFirstPhase");
    Lie(nullptr);
    // Stops chasing and thinking until Disappear sets it again.
    active = false;
    if (rightArm) {
        if (mach && mach->limbBlood)
            engine::Instantiate(mach->limbBlood.get(), rightArm->position(), engine::Quaternion::identity());
        if (bossVersion && shotgunPickUp) {
            // The pickup takes the gun's place while the arm is still at full size and attached;
            // further down the arm is scaled to nothing and hidden.
            EnemyShotgun* gun = rightArm->GetComponentInChildren<EnemyShotgun>(true);
            engine::Transform* at = gun ? gun->transform() : rightArm.get();
            engine::Instantiate(shotgunPickUp.get(), at->position(), at->rotation());
        }
        for (auto* joint : rightArm->GetComponentsInChildren<engine::CharacterJoint>(true)) engine::Destroy(joint);
        rightArm->SetParent(gore::Container(gameObject(), true), true);
        rightArm->SetLocalScale(engine::Vector3::zero());
        rightArm->gameObject()->SetActive(false);
        // The gun went with the arm, so Think and ShootGun must find none.
        shotgun = nullptr;
    }
    if (anim) {
        // Follows the arm's removal, so the animator binds to the parts that remain, and comes
        // before the trigger so that the knockdown starts on the new binding.
        anim->Rebind();
        anim->SetTrigger("Knockdown");
    }
    if (bossVersion)
        if (auto* cc = engine::FindObjectOfType<CameraController>()) cc->SlowDown(kPhaseChangeSlowDown);
    if (bigPainSound) engine::Instantiate(bigPainSound.get(), transform());
    if (secondPhasePosTarget)
        if (MusicManager* music = MusicManager::Find()) {
            music->ArenaMusicEnd();
            music->PlayCleanMusic();
        }
    // The end of rage in Update restores normalMovSpeed, so the second phase runs at this speed.
    // The tiny rage time makes that happen almost at once, unless the rage is eternal.
    normalMovSpeed = kKnockdownAgentSpeed;
    rageLeft = 0.01f;
}

void SwordsMachine::Disappear() {
    // The move belongs to the phase change and happens once, since the target is cleared at the
    // end. Later calls just get the machine up where it lies.
    const bool moving = secondPhasePosTarget && !firstPhase;
    if (moving) {
        if (mach && mach->spawnEffect)
            engine::Instantiate(mach->spawnEffect.get(),
                                transform()->position() + engine::Vector3(0, kSpawnEffectHeight, 0),
                                transform()->rotation());
        // The move is made while the object is inactive. Other machines under the new parent are
        // removed first, so that just this one remains there.
        gameObject()->SetActive(false);
        for (SwordsMachine* other : secondPhasePosTarget->GetComponentsInChildren<SwordsMachine>(true))
            if (other != this) {
                other->gameObject()->SetActive(false);
                engine::Destroy(other->gameObject());
            }
        transform()->SetPosition(secondPhasePosTarget->position());
        transform()->SetParent(secondPhasePosTarget.get(), true);
        if (mach) mach->spawnIn = true;
        gameObject()->SetActive(true);
        // The agent has to be told of the jump, or it would still hold the old place on the nav
        // mesh.
        if (nma) nma->Warp(transform()->position());
    }
    knockedDown = false;
    moveAtTarget = false;
    // Undoes the kinematic body from Lie, which FixedUpdate would skip. The agent comes back below
    // if the machine is on the ground.
    if (rb) rb->SetKinematic(false);
    active = true;
    AgentOnWhenGrounded();
    inAction = false;
    inSemiAction = false;
    if (activateOnPhaseChange && !firstPhase) activateOnPhaseChange->SetActive(true);
    if (auto* aud = GetComponent<engine::AudioSource>()) aud->volume = 0;
    if (moving) {
        // Cleared before the checkpoint updates its rooms, and it keeps a later Disappear from
        // moving the machine again.
        secondPhasePosTarget = nullptr;
        if (cpToReset) cpToReset->UpdateRooms();
    }
}

void SwordsMachine::Describe(engine::Schema<SwordsMachine>& s) {
    // ShootDelay, SwordCatch and CheckLoop are also passed by name to Invoke in this code, so
    // renaming one means changing the string in both places.
    s.field("friendly", &SwordsMachine::friendly)
        .field("target", &SwordsMachine::target)
        .field("targetZone", &SwordsMachine::targetZone)
        .field("phaseChangeHealth", &SwordsMachine::phaseChangeHealth)
        .field("firstPhase", &SwordsMachine::firstPhase)
        .field("bothPhases", &SwordsMachine::bothPhases)
        .field("eternalRage", &SwordsMachine::eternalRage)
        .field("enraged", &SwordsMachine::enraged)
        .field("bossVersion", &SwordsMachine::bossVersion)
        .field("thrownSword", &SwordsMachine::thrownSword)
        .field("handTransform", &SwordsMachine::handTransform)
        .field("swordThrowMask", &SwordsMachine::swordThrowMask)
        .field("shotgunPickUp", &SwordsMachine::shotgunPickUp)
        .field("rightArm", &SwordsMachine::rightArm)
        .field("secondPhasePosTarget", &SwordsMachine::secondPhasePosTarget)
        .field("cpToReset", &SwordsMachine::cpToReset)
        .field("activateOnPhaseChange", &SwordsMachine::activateOnPhaseChange)
        .field("doorsInPath", &SwordsMachine::doorsInPath)
        .field("swordTrail", &SwordsMachine::swordTrail)
        .field("swordMR", &SwordsMachine::swordMR)
        .field("heatMat", &SwordsMachine::heatMat)
        .field("enragedMaterial", &SwordsMachine::enragedMaterial)
        .field("head", &SwordsMachine::head)
        .field("flash", &SwordsMachine::flash)
        .field("gunFlash", &SwordsMachine::gunFlash)
        .field("swingSound", &SwordsMachine::swingSound)
        .field("bigPainSound", &SwordsMachine::bigPainSound)
        .field("enrageEffect", &SwordsMachine::enrageEffect)
        .field("damaging", &SwordsMachine::damaging)
        .field("damage", &SwordsMachine::damage)
        .field("enemyTargets", &SwordsMachine::enemyTargets)
        .op("StartMoving", &SwordsMachine::StartMoving)
        .op("StopMoving", &SwordsMachine::StopMoving)
        .op("LookAt", &SwordsMachine::LookAt)
        .op("StopAction", &SwordsMachine::StopAction)
        .op("SemiStopAction", &SwordsMachine::SemiStopAction)
        .op("HeatSword", &SwordsMachine::HeatSword)
        .op("HeatSwordThrow", &SwordsMachine::HeatSwordThrow)
        .op("CoolSword", &SwordsMachine::CoolSword)
        .op("DamageStart", &SwordsMachine::DamageStart)
        .op("DamageStop", &SwordsMachine::DamageStop)
        .op("ShootGun", &SwordsMachine::ShootGun)
        .op("StopShootAnimation", &SwordsMachine::StopShootAnimation)
        .op("FlashGun", &SwordsMachine::FlashGun)
        .op("SwordSpawn", &SwordsMachine::SwordSpawn)
        .op("SwordCatch", &SwordsMachine::SwordCatch)
        .op("Disappear", &SwordsMachine::Disappear)
        .op("ShootDelay", &SwordsMachine::ShootDelay)
        .op("CheckLoop", &SwordsMachine::CheckLoop)
        .op("PlayerBeenHit", &SwordsMachine::PlayerBeenHit)
        .op("EndFirstPhase", &SwordsMachine::EndFirstPhase);
}

ENGINE_REGISTER(SwordsMachine);

}  // namespace game
