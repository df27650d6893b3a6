// The time bomb's beeps and blast, the debris chunk's short life and the explosion switch.
#include "combat/TimeBomb.h"
#include "combat/Combat.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "world/Names.h"

namespace game {

namespace {
// Runs a bomb from countdown to blast. StartCountdown sets activated, which lets Update run the
// timer down, and plays the first Beep, which then keeps queuing itself. At zero Update only
// destroys the object; the blast comes from OnDestroy. A chunk queues its own removal at start and
// swaps it for a shorter one on landing.
constexpr float kLowBeepPitch = 0.65f;
constexpr float kBeepsPerTimer = 6;      // the next beep comes after timer / 6 seconds
constexpr float kBeeperShrink = 0.1f;
constexpr float kChunkLife = 3, kChunkAfterLanding = 1;  // seconds
}  // namespace

void TimeBomb::Start() {
    if (!noAutoStart) StartCountdown();
}

void TimeBomb::StartCountdown() {
    // A second call would start another chain of beeps beside the running one.
    if (activated) return;
    activated = true;
    Beep();
}

void TimeBomb::Beep() {
    // The light is made on the first beep only, as a child of the bomb; later beeps reuse it and
    // its audio source.
    if (!beeper && beepLight) {
        beeper = engine::Instantiate(beepLight.get(), transform()->position(), transform()->rotation(), transform());
        if (beeper) aud = beeper->GetComponent<engine::AudioSource>();
        origScale = engine::Vector3(beeperSize, beeperSize, 1);
        if (lowBeeps && aud) aud->pitch = kLowBeepPitch;
    }
    if (aud) aud->Play();
    // Back to full size, since Update has been shrinking it since the last beep.
    if (beeper) beeper->transform()->SetLocalScale(origScale);
    // Uses the time left at this beep, so the gaps shorten: with 6 s left the next beep comes
    // after 1 s, and with 5 s left after about 0.83 s.
    Invoke("Beep", timer / kBeepsPerTimer);
}

void TimeBomb::Update() {
    if (!activated) return;
    const float dt = engine::Time::deltaTime;
    // MoveTowards stops at 0, so a long frame cannot take the timer below it.
    timer = engine::Mathf::MoveTowards(timer, 0, dt);
    if (timer <= 0) {
        engine::Destroy(gameObject());
        return;
    }
    if (beeper) {
        engine::Transform* t = beeper->transform();
        // The step grows with the current size, so a large light shrinks proportionally faster. At
        // scale (1, 1, 1) and dt 0.02 the factor is 1.73 * 0.02 * 0.1, about 0.35% of the size in
        // that frame.
        t->SetLocalScale(engine::Vector3::Lerp(t->localScale(), engine::Vector3::zero(),
                                               t->localScale().magnitude() * dt * kBeeperShrink));
    }
}

// Destroyed in play it explodes; torn down with its scene (a level change, quitting) it does not.
void TimeBomb::OnDestroy() {
    if (dontExplode) return;
    engine::Scene* scene = gameObject()->scene();
    if (scene && scene->unloading) return;
    // The timer is not checked, so a bomb destroyed early by something else explodes too.
    combat::Spawn(explosion, transform()->position(), transform()->rotation());
}

void TimeBomb::Describe(engine::Schema<TimeBomb>& s) {
    s.field("timer", &TimeBomb::timer)
        .field("noAutoStart", &TimeBomb::noAutoStart)
        .field("activated", &TimeBomb::activated)
        .field("dontExplode", &TimeBomb::dontExplode)
        .field("lowBeeps", &TimeBomb::lowBeeps)
        .field("beepLight", &TimeBomb::beepLight)
        .field("beeperSize", &TimeBomb::beeperSize)
        .field("explosion", &TimeBomb::explosion)
        .op("StartCountdown", &TimeBomb::StartCountdown)
        .op("Beep", &TimeBomb::Beep);
}

void ExplosionChunk::Start() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    Invoke("Gone", kChunkLife);
}

void ExplosionChunk::OnCollisionEnter(const engine::Collision& c) {
    // Only the first environment contact counts; later bounces would otherwise keep pushing the
    // removal back.
    if (done || !c.gameObject || !layer::IsEnvironment(c.gameObject->layer())) return;
    done = true;
    if (auto* trail = GetComponentInChildren<engine::TrailRenderer>(true)) trail->emitting = false;
    // The removal queued in Start must go first, or a chunk landing at 2.5 s would vanish at 3 s
    // instead of 3.5 s.
    CancelInvoke("Gone");
    Invoke("Gone", kChunkAfterLanding);
}

void ExplosionChunk::Gone() { engine::Destroy(gameObject()); }

void ExplosionChunk::Describe(engine::Schema<ExplosionChunk>& s) {
    s.field("done", &ExplosionChunk::done).field("rb", &ExplosionChunk::rb).op("Gone", &ExplosionChunk::Gone);
}

void ExplosionController::Start() {
    // A setting that was never stored reads as 0, so the objects are switched on by default.
    if (engine::Prefs::GetInt(keeval, 0) != 0) return;
    for (auto& go : toActivate)
        if (go) go->SetActive(true);
}

void ExplosionController::Describe(engine::Schema<ExplosionController>& s) {
    s.field("toActivate", &ExplosionController::toActivate).field("keeval", &ExplosionController::keeval);
}

ENGINE_REGISTER(TimeBomb);
ENGINE_REGISTER(ExplosionChunk);
ENGINE_REGISTER(ExplosionController);

}  // namespace game
