#include "enemies/ZombieMelee.h"
#include "enemies/EnemyIdentifier.h"
#include "engine/render/TrailRenderer.h"
#include "enemies/Services.h"
#include "enemies/SwingCheck2.h"
#include "enemies/Zombie.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace game {

namespace {
// The swing trail, whatever renders it.
engine::TrailRenderer* FirstTrail(engine::GameObject* go) { return go->GetComponentInChildren<engine::TrailRenderer>(true); }

constexpr float kTrackEvery = 0.1f;       // seconds between chase-point updates
constexpr float kRayLift = 0.1f;          // the ground ray starts this far above the target
constexpr float kLungeSpeed = 40;         // forward speed while the bite lunges
constexpr float kLungeCastHeight = 1;     // the body's middle above its feet, where the lunge meets its target
constexpr float kCoolDownRate = 2.5f;     // the cooldown runs at 1/2.5 of game time
constexpr float kBiteReach = 3;           // swing when the target is closer than this
constexpr float kMouthClosedFor = 1;      // seconds the bite material shows
constexpr int kBiteDamage = 30;           // to the player
constexpr int kBiteEnemyDamage = 10;      // tenths, to other enemies
constexpr float kDefaultCoolDown = 0.5f, kHardCoolDown = 0.25f;
}  // namespace

void ZombieMelee::OnEnable() {
    if (!zmb) zmb = GetComponent<Zombie>();
    RequestMusic();
}

void ZombieMelee::RequestMusic() {
    if (!zmb || zmb->friendly || musicRequested || zmb->limp) return;
    musicRequested = true;
    zmb->musicRequested = true;
    services::RequestBattleMusic();
}

void ZombieMelee::OnDisable() {
    if (!musicRequested || !zmb || zmb->limp || zmb->friendly) return;
    musicRequested = false;
    zmb->musicRequested = false;
    services::ReleaseBattleMusic();
}

void ZombieMelee::Start() {
    if (!zmb) zmb = GetComponent<Zombie>();
    if (zmb) {
        nma = zmb->nma;
        anim = zmb->anim;
        player = zmb->player;
    }
    difficulty = services::Difficulty();
    defaultCoolDown = difficulty > 2 ? kHardCoolDown : kDefaultCoolDown;
    smr = GetComponentInChildren<engine::Renderer>(true);
    if (smr) origMaterial = smr->sharedMaterial();
    RequestMusic();
    InvokeRepeating("TrackTick", 0, kTrackEvery);
}

void ZombieMelee::TrackTick() {
    if (!gameObject()->activeInHierarchy() || !zmb || !zmb->grounded || !nma || !nma->enabled() || !zmb->target)
        return;
    const engine::Vector3 t = zmb->target->position();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(t + engine::Vector3(0, kRayLift, 0), engine::Vector3::down(), hit,
                                 engine::Physics::kInfinity, lmask.value))
        nma->SetDestination(hit.point);
    else
        nma->SetDestination(t);
}

void ZombieMelee::Update() {
    if (damaging) Lunge();
    if (track && zmb && zmb->target) {
        engine::Vector3 t = zmb->target->position();
        transform()->LookAt(engine::Vector3(t.x, transform()->position().y, t.z));
    }
    if (coolDown != 0) {
        if (coolDown - engine::Time::deltaTime > 0) coolDown -= engine::Time::deltaTime / kCoolDownRate;
        else coolDown = 0;
    }
    if (coolDown == 0 && zmb && zmb->target && !zmb->limp &&
        engine::Vector3::Distance(zmb->target->position(), transform()->position()) < kBiteReach)
        Swing();
}

// Carries the husk forward while the bite is open. It moves through its agent, not as a
// free body, so the crowd still parts it from the husks it lunges into instead of letting it
// plough through them into one pile; the mesh's walls and the body it bites stop it short.
void ZombieMelee::Lunge() {
    // A husk thrown off its feet in mid-bite goes where the throw takes it.
    if (!nma || !nma->enabled() || !nma->isOnNavMesh()) return;
    const engine::Vector3 forward = transform()->forward();
    float step = kLungeSpeed * engine::Time::deltaTime;
    if (zmb && zmb->target) {
        engine::RaycastHit hit;
        const engine::Vector3 from = transform()->position() + engine::Vector3(0, kLungeCastHeight, 0);
        const int targetLayer = 1 << zmb->target->gameObject()->layer();
        if (engine::Physics::SphereCast(from, nma->radius, forward, hit, step, targetLayer,
                                        engine::QueryTriggerInteraction::Ignore))
            step = hit.distance;
    }
    nma->Move(forward * step);
}

void ZombieMelee::FixedUpdate() {
    if (!zmb || !zmb->grounded || !nma || !nma->enabled() || !zmb->target || !anim) return;
    anim->SetBool("Running", !nma->isStopped && nma->velocity() != engine::Vector3::zero());
}

void ZombieMelee::Swing() {
    if (!zmb) return;
    zmb->stopped = true;
    if (anim) anim->speed = 1;
    track = true;
    coolDown = defaultCoolDown;
    if (nma && nma->enabled()) nma->isStopped = true;
    if (anim) anim->SetTrigger("Swing");
    if (swingSound) engine::Instantiate(swingSound.get(), transform());
}

void ZombieMelee::StopTracking() {
    track = false;
    if (zmb) zmb->attacking = true;
}

SwingCheck2* ZombieMelee::Check() {
    if (!swingCheck) swingCheck = GetComponentInChildren<SwingCheck2>(true);
    return swingCheck.get();
}

engine::TrailRenderer* ZombieMelee::Trail() {
    if (!tr) tr = FirstTrail(gameObject());
    return tr.get();
}

void ZombieMelee::DamageStart() {
    damaging = true;
    if (SwingCheck2* check = Check()) {
        if (!aud) aud = check->GetComponent<engine::AudioSource>();
        check->damage = kBiteDamage;
        check->enemyDamage = kBiteEnemyDamage;
        check->DamageStart();
    }
    if (aud) aud->Play();
    if (engine::TrailRenderer* t = Trail()) t->SetEnabled(true);
    if (smr && biteMaterial) smr->SetSharedMaterial(biteMaterial);
    CancelInvoke("MouthOpen");
    Invoke("MouthOpen", kMouthClosedFor);
}

void ZombieMelee::MouthOpen() {
    if (smr && origMaterial) smr->SetSharedMaterial(origMaterial);
}

void ZombieMelee::DamageEnd() {
    damaging = false;
    if (zmb) zmb->attacking = false;
    if (engine::TrailRenderer* t = Trail()) t->SetEnabled(false);
    if (SwingCheck2* check = Check()) check->DamageStop();
}

// The agent is let go even while it is switched off (a knock-back or fall in mid-bite), so
// that it walks again when the body hands it back.
void ZombieMelee::ReleaseAgent() {
    if (nma && (!nma->enabled() || nma->isOnNavMesh())) nma->isStopped = false;
}

void ZombieMelee::SwingEnd() {
    ReleaseAgent();
    if (zmb) zmb->stopped = false;
}

void ZombieMelee::CancelAttack() {
    damaging = false;
    if (zmb) {
        zmb->attacking = false;
        zmb->stopped = false;
    }
    if (engine::TrailRenderer* t = Trail()) t->SetEnabled(false);
    track = false;
    coolDown = defaultCoolDown;
    ReleaseAgent();  // the bite's own end will not come
}

void ZombieMelee::Describe(engine::Schema<ZombieMelee>& s) {
    s.field("damaging", &ZombieMelee::damaging)
        .field("track", &ZombieMelee::track)
        .field("coolDown", &ZombieMelee::coolDown)
        .field("swingSound", &ZombieMelee::swingSound)
        .field("lmask", &ZombieMelee::lmask)
        .field("biteMaterial", &ZombieMelee::biteMaterial)
        .op("TrackTick", &ZombieMelee::TrackTick)
        .op("MouthOpen", &ZombieMelee::MouthOpen)
        .op("Swing", &ZombieMelee::Swing)
        .op("CancelAttack", &ZombieMelee::CancelAttack)
        .op("StopTracking", &ZombieMelee::StopTracking)
        .op("DamageStart", &ZombieMelee::DamageStart)
        .op("DamageEnd", &ZombieMelee::DamageEnd)
        .op("SwingEnd", &ZombieMelee::SwingEnd);
}
ENGINE_REGISTER(ZombieMelee);

}  // namespace game
