/*
 * Runs the boss on countdowns and flags: Update turns it toward the target, counts the timers down
 * and starts a swing, slam, lob or form change when one reaches zero, while LateUpdate starts the
 * spears. Starting an action sets inAction and an animator trigger; the clip then calls back for
 * the impact or shot, and StopAction frees the flag for the next action. The spear has its own
 * path, from ReadySpear through ShootSpear to SpearReturned, tracked by inSemiAction and
 * spearShot. Low health ends battle form, and CrazyReady then starts shots that run on timers
 * alone.
 */
#include "bosses/Mass.h"
#include "bosses/MassSpear.h"
#include "bosses/EnrageEffect.h"
#include "combat/Combat.h"
#include "combat/PhysicalShockwave.h"
#include "combat/Projectile.h"
#include "enemies/EnemyIdentifier.h"
#include "enemies/Gore.h"
#include "enemies/Services.h"
#include "enemies/Statue.h"
#include "enemies/SwingCheck2.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"

namespace game {

namespace {
constexpr float kNear = 7;               // the player this close pulls the scout into battle
constexpr float kFar = 15;               // battle: beyond this a slam always answers a swing
constexpr float kSlamOdds = 0.5f;        // battle, between kNear and kFar
constexpr float kNearPatience = 3;       // seconds the scout's patience refills to
constexpr float kScoutPace = 1.5f;       // the scout form's time runs this much faster
constexpr float kTurnBattle = 50, kTurnScout = 120;  // degrees per second on top of the gap itself
constexpr float kTurnLayerHealth = 35;   // below this the turning clip no longer plays
constexpr float kTurnLayerRise = 4, kTurnLayerFall = 2;  // weight per second
constexpr int kTurnLayer = 1;
constexpr float kFirstSpear = 3;         // seconds into battle form before the first spear
constexpr float kCrazyFirst = 0.5f, kCrazySecond = 1.5f;  // the two crazy chains' starts
constexpr float kExplosivePush = 50, kHomingSpeed = 5;
// Which rows of the body's extra damage zones are its weak point in each form.
constexpr size_t kScoutWeakPoint = 0, kBattleWeakPoint = 1;
constexpr const char* kStaysDeadIn = "Level 1-1";  // the scene whose dead mass stays where it fell

// Both ends are possible results: the integer Range leaves out its upper bound, so WholeSeconds(3,
// 4) asks for 3 up to 5 and gives 3 or 4.
int WholeSeconds(int from, int to) { return engine::Random::Range(from, to + 1); }
}  // namespace

void Mass::Start() {
    anim = GetComponentInChildren<engine::Animator>();
    if (auto* cc = engine::FindObjectOfType<CameraController>()) target = cc->transform();
    // Overwrites any value set through the schema. Counted from here the timer takes 10 seconds in
    // battle form and about 6.7 in scout form, where it runs kScoutPace times as fast.
    transformCooldown = 10;
    for (SwingCheck2* check : GetComponentsInChildren<SwingCheck2>(true)) swingChecks.emplace_back(check);
    stat = GetComponent<Statue>();
    eid = GetComponent<EnemyIdentifier>();
    difficulty = services::Difficulty();
    // Only the clips slow down here, and with them the hits and shots that clips trigger. The
    // cooldowns in Update keep their full pace on every difficulty.
    if (anim && difficulty == 0) anim->speed = 0.65f;
    else if (anim && difficulty == 1) anim->speed = 0.85f;
}

// Reads 0 without a Statue, which counts as below any positive crazyModeHealth.
float Mass::BodyHealth() const { return stat ? stat->health : 0; }

// An index out of range and an empty slot both give null, so the shooting methods test the result
// and give up, while PlaySound falls back to the mass's own transform.
engine::Transform* Mass::ShootPoint(int i) const {
    return i >= 0 && static_cast<size_t>(i) < shootPoints.size() ? shootPoints[static_cast<size_t>(i)].get() : nullptr;
}

void Mass::PlaySound(const engine::Ref<engine::GameObject>& sound, engine::Transform* at, float pitch, float volume) {
    if (!at) at = transform();
    engine::GameObject* go = combat::Spawn(sound, at->position(), at->rotation());
    if (!go) return;
    if (auto* aud = go->GetComponent<engine::AudioSource>()) {
        aud->pitch = pitch;
        aud->volume = volume;
    }
}

// Snaps round at once, where Turn takes time, so that an attack or form change starts facing the
// player. It relies on targetPos from the current Update, which lies at the mass's own height and
// so keeps it upright.
void Mass::FaceTarget() {
    if (!target) return;
    const engine::Vector3 d = targetPos - transform()->position();
    if (d.magnitude() > 0.0001f) transform()->SetRotation(engine::Quaternion::LookRotation(d));
}

void Mass::Update() {
    // Health reaching zero only sets the flag; Death runs from the next frame's Update, and on
    // every later one if the object stays, which is why it guards itself.
    if (dead) {
        Death();
        return;
    }
    const float health = eid ? eid->health : BodyHealth();
    // With neither component the health reads 0, and the second test keeps such a mass from dying
    // on its first frame.
    if (health <= 0 && (eid || stat)) {
        dead = true;
        return;
    }
    if (!target) return;
    const float dt = engine::Time::deltaTime;
    const engine::Vector3 t = target->position();
    // The target is brought to the mass's own height, so distance and facing ignore how high the
    // player jumps.
    targetPos = engine::Vector3(t.x, transform()->position().y, t.z);
    const engine::Vector3 toTarget = targetPos - transform()->position();
    if (toTarget.magnitude() > 0.0001f) targetRot = engine::Quaternion::LookRotation(toTarget);
    Turn(dt);

    // The spear timer stands still while a spear is out and goes on from the same value once it
    // has returned.
    if (!spearShot) spearCooldown = engine::Mathf::MoveTowards(spearCooldown, 0, dt);

    swingCooldown = engine::Mathf::MoveTowards(swingCooldown, 0, dt);
    const float distance = engine::Vector3::Distance(transform()->position(), targetPos);
    // MoveTowards lands exactly on 0, so the equality test is reliable. A form change that is due
    // goes first: no blow starts once transformCooldown has run out. After the opening swing, a
    // player 5 units away is always swung at, one at 10 gets a slam about half the time, and one
    // at 20 always does.
    if (swingCooldown == 0 && !inAction && !inSemiAction && battleMode && transformCooldown > 0) {
        FaceTarget();
        // A slam only follows a swing: the first blow of every battle form is up close.
        if (attackedOnce && ((distance > kNear && engine::Random::Range(0.0f, 1.0f) < kSlamOdds) || distance > kFar))
            BattleSlam();
        else
            SwingAttack();
    }

    // The timer runs both ways at the same rate: down to 0 while the player is near, back up to
    // kNearPatience while not. From full it takes three seconds of closeness to reach 0, but it
    // begins at 1.5, so a player who stays close from the start is answered sooner.
    playerDistanceCooldown = engine::Mathf::MoveTowards(playerDistanceCooldown, distance < kNear ? 0 : kNearPatience, dt);
    const bool busy = inAction || inSemiAction || spearShot;
    if (!battleMode && !crazyMode && playerDistanceCooldown == 0 && !busy) {
        FaceTarget();
        ToBattle();
    }

    // Below the threshold this does not wait for inAction, so it can end battle form in the middle
    // of an attack. On the following frame battleMode is false and the animator gets its Crazy
    // flag. The form timer no longer counts down here.
    if (BodyHealth() < crazyModeHealth) {
        if (battleMode) ToScout();
        else if (anim) anim->SetBool("Crazy", true);
    } else {
        transformCooldown = engine::Mathf::MoveTowards(transformCooldown, 0, battleMode ? dt : dt * kScoutPace);
        // A timer that runs out during an action or while a spear is out stays at 0, and the
        // change happens on the first frame when all three flags are clear.
        if (transformCooldown == 0 && !inAction && !inSemiAction && !spearShot) {
            if (battleMode) {
                ToScout();
            } else {
                FaceTarget();
                ToBattle();
            }
        }
    }

    // This counts in both forms and during actions, so a lob can be ready as soon as scout form
    // returns. The test comes after the form changes on purpose of order: a ToBattle earlier in
    // this frame has already set battleMode and rules the lob out.
    attackCooldown = engine::Mathf::MoveTowards(attackCooldown, 0, dt);
    if (attackCooldown == 0 && !inAction && transformCooldown > 0 && BodyHealth() >= crazyModeHealth && !battleMode)
        ExplosiveAttack();
}

// Turns in place toward the target, the turning clip's layer fading in while it does.
void Mass::Turn(float dt) {
    float targetWeight = 0;
    float rate = kTurnLayerFall;
    // An action in progress holds the facing it began with. A readied spear sets only
    // inSemiAction, so the mass keeps turning through that.
    if (!inAction && engine::Quaternion::Angle(transform()->rotation(), targetRot) > 0.001f) {
        const float angle = engine::Quaternion::Angle(transform()->rotation(), targetRot);
        const float speed = battleMode || crazyMode ? kTurnBattle : kTurnScout;
        // The speed is the remaining gap plus a fixed part, so it eases off near the end: in
        // battle form a 90 degree gap turns at 140 degrees per second and a 10 degree gap at 60.
        // RotateTowards does not overshoot.
        transform()->SetRotation(engine::Quaternion::RotateTowards(transform()->rotation(), targetRot, dt * angle + dt * speed));
        if (BodyHealth() >= kTurnLayerHealth) {
            targetWeight = 1;
            rate = kTurnLayerRise;
        }
    }
    walking = targetWeight == 1;
    // A full fade takes a quarter of a second in and half a second out. The receiver's Footstep
    // reads this same layer weight to decide whether a step is heard.
    walkWeight = engine::Mathf::MoveTowards(walkWeight, targetWeight, rate * dt);
    if (anim && anim->layerCount() > kTurnLayer) anim->SetLayerWeight(kTurnLayer, walkWeight);
}

void Mass::LateUpdate() {
    if (dead || inAction || inSemiAction || !(battleMode || crazyMode)) return;
    if (tailEnd && target) tailEnd->LookAt(target->position());
    if (spearCooldown == 0) {
        // Refilled before ReadySpear is tried, because that may do nothing, on difficulty 0 or
        // without a tail spear. It is then tried again after two or three seconds and not every
        // frame.
        spearCooldown = static_cast<float>(WholeSeconds(2, 3));
        ReadySpear();
    }
}

void Mass::Death() {
    // Update calls this each frame while the dead mass remains, so the flag makes onDead fire
    // once.
    if (hasdiedevent) return;
    hasdiedevent = true;
    onDead.Invoke();
    engine::Scene* active = engine::SceneManager::Get().GetActiveScene();
    // With no active scene the object is destroyed as well.
    if (!active || active->name != kStaysDeadIn) engine::Destroy(gameObject());
}

void Mass::ToBattle() {
    if (battleMode) return;
    if (anim) {
        anim->SetBool("Transform", false);
        anim->SetTrigger("Slam");
    }
    // Gives 8, 9, 10 or 11 seconds of battle form. The same draw in ToScout lasts only about 5.3
    // to 7.3 seconds, because the timer runs faster there.
    transformCooldown = static_cast<float>(WholeSeconds(8, 11));
    inAction = true;
    // The form counts as changed from here, before the clip has played; it is inAction that holds
    // the attacks back until the clip is done.
    battleMode = true;
    spearCooldown = kFirstSpear;
    PlaySound(windupSound, ShootPoint(2), 1, 0.75f);
    // A list too short for this form leaves the previous weak point in place.
    if (eid && extraDamageZones.size() > kBattleWeakPoint) eid->weakPoint = extraDamageZones[kBattleWeakPoint];
    attackedOnce = false;
}

void Mass::ToScout() {
    if (!battleMode) return;
    transformCooldown = static_cast<float>(WholeSeconds(8, 11));
    inAction = true;
    if (anim) anim->SetBool("Transform", true);
    battleMode = false;
    if (eid && extraDamageZones.size() > kScoutWeakPoint) eid->weakPoint = extraDamageZones[kScoutWeakPoint];
}

void Mass::SwingAttack() {
    inAction = true;
    if (anim) anim->SetTrigger("Swing");
    swingCooldown = static_cast<float>(WholeSeconds(3, 4));
    PlaySound(windupSound, ShootPoint(2), 1, 1);
    // Opens the way for slams, which Update withholds until this form has made a swing.
    attackedOnce = true;
}

void Mass::BattleSlam() {
    inAction = true;
    if (anim) anim->SetTrigger("BattleSlam");
    swingCooldown = static_cast<float>(WholeSeconds(3, 4));
    PlaySound(windupSound, ShootPoint(2), 1, 0.75f);
}

void Mass::ExplosiveAttack() {
    inAction = true;
    if (anim) anim->SetTrigger("ExplosiveAttack");
    attackCooldown = static_cast<float>(WholeSeconds(3, 4));
}

// Update does not choose this attack; it is started through its named operation.
void Mass::HomingAttack() {
    if (anim) anim->SetTrigger("HomingAttack");
    inAction = true;
    attackCooldown = static_cast<float>(WholeSeconds(3, 4));
}

// The caller's numbers are written over the template's after the spawn. A wave without a
// PhysicalShockwave is still returned and keeps its own settings. Parenting keeps its place in the
// world, but callers that change its local scale do so under the new parent.
engine::GameObject* Mass::SpawnShockwave(engine::Vector3 at, engine::Quaternion rot, int damage, float speed, float maxSize) {
    engine::GameObject* wave = combat::Spawn(slamExplosion, at, rot);
    if (!wave) return nullptr;
    if (auto* sw = wave->GetComponentInChildren<PhysicalShockwave>(true)) {
        sw->damage = damage;
        sw->speed = speed;
        sw->maxSize = maxSize;
        sw->enemy = true;
        sw->enemyType = EnemyType::HideousMass;
    }
    if (engine::Transform* zone = gore::Container(gameObject(), false)) wave->transform()->SetParent(zone, true);
    return wave;
}

void Mass::SlamImpact() {
    engine::Transform* point = ShootPoint(2);
    if (dead || !point) return;
    const engine::Vector3 p = point->position();
    const float speed = difficulty == 0 ? 15.0f : difficulty == 1 ? 20.0f : 25.0f;
    // The slam point gives only the horizontal place. The height is the mass's own, so the wave
    // starts at its base wherever the clip holds the arms.
    engine::GameObject* wave = SpawnShockwave(engine::Vector3(p.x, transform()->position().y, p.z),
                                              engine::Quaternion::identity(), 30, speed, 100);
    if (!wave) return;
    // A taller ring on the harder difficulties: it takes a jump, not a step, to clear.
    const float height = difficulty == 0 ? 1.5f : difficulty == 1 ? 2.0f : 2.5f;
    // Only the height is multiplied, so the ring's spread still follows maxSize and speed.
    engine::Vector3 s = wave->transform()->localScale();
    s.y *= height;
    wave->transform()->SetLocalScale(s);
    if (highVisShockwave)
        for (auto* r : wave->GetComponentsInChildren<engine::Renderer>(true)) r->SetSharedMaterial(highVisShockwave);
}

void Mass::SwingStart() {
    if (dead) return;
    for (auto& check : swingChecks)
        if (check) check->DamageStart();
}

void Mass::SwingEnd() {
    if (dead) return;
    for (auto& check : swingChecks)
        if (check) check->DamageStop();
    engine::Transform* right = ShootPoint(0);
    engine::Transform* left = ShootPoint(1);
    if (!right || !left) return;
    const engine::Vector3 mid = (right->position() + left->position()) * 0.5f;
    // The mass's rotation applies first, then the tilt that carries world up onto its right side.
    // The wave that SlamImpact lays flat therefore stands on edge here, in line with the way the
    // mass faces.
    const engine::Quaternion upAlongRight = engine::Quaternion::FromToRotation(engine::Vector3::up(), transform()->right());
    // Below difficulty 2 this wave stops at size 10 and stays a close-range threat; otherwise it
    // grows to 100.
    engine::GameObject* wave = SpawnShockwave(mid, upAlongRight * transform()->rotation(), 20, 100, difficulty < 2 ? 10.0f : 100.0f);
    if (wave)
        if (auto* aud = wave->GetComponentInChildren<engine::AudioSource>(true)) {
            aud->pitch = 1.5f;
            aud->volume = 0.5f;
        }
}

void Mass::ShootExplosive(int arm) {
    engine::Transform* point = ShootPoint(arm);
    if (dead || !point) return;
    engine::GameObject* shot = combat::Spawn(explosiveProjectile, point->position(), point->rotation());
    if (!shot) return;
    if (auto* proj = shot->GetComponent<Projectile>()) {
        proj->target = target;
        proj->safeEnemyType = EnemyType::HideousMass;
    }
    // The shot leaves along the point's up axis. VelocityChange ignores the body's mass, so the
    // push adds the same speed to a heavy projectile as to a light one.
    if (auto* body = shot->GetComponent<engine::Rigidbody>())
        body->AddForce(point->up() * kExplosivePush, engine::ForceMode::VelocityChange);
    if (engine::Transform* zone = gore::Container(gameObject(), false)) shot->transform()->SetParent(zone, true);
}

void Mass::ShootHoming(int arm) {
    engine::Transform* point = ShootPoint(arm);
    if (dead || !point) return;
    engine::GameObject* shot = combat::Spawn(homingProjectile, point->position(), point->rotation());
    if (!shot) return;
    if (auto* proj = shot->GetComponent<Projectile>()) proj->target = target;
    if (auto* body = shot->GetComponent<engine::Rigidbody>()) body->SetVelocity(point->up() * kHomingSpeed);
}

// Clears both flags, so an action cut short by the change cannot block the mass. Each Invoke
// begins a chain that CrazyShoot keeps going by itself, so this must run once: a second call would
// add two more chains. The method is named as text, and a rename has to reach these strings too.
void Mass::CrazyReady() {
    inAction = false;
    inSemiAction = false;
    crazyMode = true;
    Invoke("CrazyShoot", kCrazyFirst);
    Invoke("CrazyShoot", kCrazySecond);
}

void Mass::CrazyShoot() {
    // A dead mass that stays in its scene would otherwise keep both chains calling for ever.
    if (dead) return;
    ShootExplosive(crazyPoint);
    // Both chains share this index, so the arms alternate whichever chain fires: right at 0.5
    // seconds, left at 1.5, then right again when the first chain returns between 2.5 and 3.5.
    crazyPoint = crazyPoint == 0 ? 1 : 0;
    Invoke("CrazyShoot", engine::Random::Range(2.0f, 3.0f));
}

void Mass::Enrage() {
    // Without a chest the effect hangs on the root. A missing effect gives null here and the rest
    // of the enrage still happens.
    currentEnrageEffect = EnrageEffect::SpawnOn(enrageEffect, chest ? chest.get() : transform(), 2);
    if (smr && enrageMaterial) smr->SetSharedMaterial(enrageMaterial);
    for (auto& go : activateOnEnrage)
        if (go) go->SetActive(true);
    if (auto* aud = GetComponent<engine::AudioSource>()) aud->Play();
}

void Mass::ReadySpear() {
    if (dead || difficulty == 0) return;
    // The spear is taken as the tail's second child when first needed and then kept, so the order
    // of the tail's children matters.
    if (!tailSpear && tailEnd && tailEnd->childCount() > 1) tailSpear = tailEnd->GetChild(1)->gameObject();
    if (!tailSpear) return;
    // Holds back swings and form changes until ShootSpear clears it.
    inSemiAction = true;
    if (spearFlash) engine::Instantiate(spearFlash.get(), tailSpear->transform(), false);
    PlaySound(regurgitateSound, tailSpear->transform(), 1, 1);
    if (anim) anim->SetTrigger("ShootSpear");
}

void Mass::ShootSpear() {
    if (dead || difficulty == 0) return;
    // Cleared before the checks below, so a missing tail or spear cannot leave the mass waiting
    // for a throw that never comes.
    inSemiAction = false;
    if (!tailSpear || !tailEnd) return;
    // The tail is aimed first because the thrown spear takes its rotation.
    if (target) tailEnd->LookAt(target->position());
    engine::GameObject* thrown = combat::Spawn(spear, tailSpear->transform()->position(), tailEnd->rotation());
    if (!thrown) return;
    if (target) thrown->transform()->LookAt(target->position());
    if (auto* ms = thrown->GetComponent<MassSpear>()) {
        ms->originPoint = tailSpear->transform();
        tempSpear = ms;
    }
    // The tail's own spear is hidden while its copy flies, but its transform still serves as the
    // origin point. Until SpearReturned is called, spearShot stops the spear timer and the timed
    // form changes, so each thrown spear has to report back.
    tailSpear->SetActive(false);
    spearShot = true;
}

void Mass::SpearReturned() {
    if (tailSpear) tailSpear->SetActive(true);
    spearShot = false;
}

void Mass::SpearParried() {
    if (dead) return;
    // The pain clip counts as an action and needs its StopAction. The spear still counts as out
    // until SpearReturned.
    inAction = true;
    if (anim) anim->SetTrigger("SpearParried");
    if (tailSpear) PlaySound(bigPainSound, tailSpear->transform(), 1, 1);
}

// Besides CrazyReady this is the one method here that clears inAction. A clip that ends without it
// leaves the mass neither turning nor starting attacks.
void Mass::StopAction() { inAction = false; }

// The operations listed are those called by name. The clips' other calls, such as SlamImpact,
// arrive from the receiver as direct calls and need no entry.
void Mass::Describe(engine::Schema<Mass>& s) {
    s.field("crazyModeHealth", &Mass::crazyModeHealth)
        .field("shootPoints", &Mass::shootPoints)
        .field("tailEnd", &Mass::tailEnd)
        .field("homingProjectile", &Mass::homingProjectile)
        .field("explosiveProjectile", &Mass::explosiveProjectile)
        .field("slamExplosion", &Mass::slamExplosion)
        .field("spear", &Mass::spear)
        .field("spearFlash", &Mass::spearFlash)
        .field("windupSound", &Mass::windupSound)
        .field("regurgitateSound", &Mass::regurgitateSound)
        .field("bigPainSound", &Mass::bigPainSound)
        .field("highVisShockwave", &Mass::highVisShockwave)
        .field("enrageEffect", &Mass::enrageEffect)
        .field("enrageMaterial", &Mass::enrageMaterial)
        .field("activateOnEnrage", &Mass::activateOnEnrage)
        .field("onDead", &Mass::onDead)
        .field("extraDamageZones", &Mass::extraDamageZones)
        .field("chest", &Mass::chest)
        .field("smr", &Mass::smr)
        .field("battleMode", &Mass::battleMode)
        .field("crazyMode", &Mass::crazyMode)
        .field("transformCooldown", &Mass::transformCooldown)
        .field("inAction", &Mass::inAction)
        .field("inSemiAction", &Mass::inSemiAction)
        .field("attackCooldown", &Mass::attackCooldown)
        .field("swingCooldown", &Mass::swingCooldown)
        .field("spearCooldown", &Mass::spearCooldown)
        .field("spearShot", &Mass::spearShot)
        .field("dead", &Mass::dead)
        .op("ToBattle", &Mass::ToBattle)
        .op("ToScout", &Mass::ToScout)
        .op("HomingAttack", &Mass::HomingAttack)
        .op("CrazyShoot", &Mass::CrazyShoot)
        .op("SpearReturned", &Mass::SpearReturned)
        .op("SpearParried", &Mass::SpearParried)
        .op("StopAction", &Mass::StopAction);
}

ENGINE_REGISTER(Mass);

}  // namespace game
