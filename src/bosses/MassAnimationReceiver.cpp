/*
 * Sits on the animated model and plays one of two parts, chosen by fakeMass. On the real boss it
 * passes clip events on to the Mass above it. On the intro's fake it stays frozen until
 * FakeMassActivator calls Wake, breaks through the floor, turns to the player, and in SpawnMass
 * switches the real boss on and itself off. The checker's beenSeen flag is shared by these steps
 * and shortens or skips an intro already watched.
 */
#include "bosses/MassAnimationReceiver.h"
#include "bosses/Mass.h"
#include "bosses/StatueIntro.h"
#include "combat/Combat.h"
#include "engine/anim/Animator.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "player/CameraController.h"

namespace game {

namespace {
constexpr int kBreaksBeforeTurning = 3;  // the model turns to the player once it is through the floor
constexpr int kTurnLayer = 1;
constexpr float kFootstepWeight = 0.5f;
constexpr float kReplayStart = 0.715f;   // a seen intro starts where the mass rises
}  // namespace

void MassAnimationReceiver::Start() {
    anim = GetComponent<engine::Animator>();
    if (auto* cc = engine::FindObjectOfType<CameraController>()) player = cc->transform();
    if (!fakeMass) {
        mass = GetComponentInParent<Mass>(true);
        // The real boss stops here, so its checker stays null and SkipOnReplay does nothing on it.
        return;
    }
    sic = StatueIntroChecker::Find();
    // Frozen until its activator wakes it, unless that already happened this frame.
    if (!otherBossIntro && anim && !woken_) anim->speed = 0;
    if (sic && sic->beenSeen && skipEntirelyOnReplay) {
        // The callbacks run while this object is still active, since SpawnMass deactivates it.
        onSkip.Invoke();
        SpawnMass();
    }
}

void MassAnimationReceiver::Wake() {
    // The activator may call this before Start has run. Without the flag Start would set the speed
    // back to 0 and leave the intro frozen; for the same reason the animator is looked up here.
    woken_ = true;
    if (!anim) anim = GetComponent<engine::Animator>();
    if (!anim) return;
    anim->speed = 1;
    StatueIntroChecker* checker = StatueIntroChecker::Find();
    // The flag is read before it is set below; the other way round, even a first viewing would
    // begin at kReplayStart.
    if (checker && checker->beenSeen) anim->Play("Intro", 0, kReplayStart);
    if (checker) checker->beenSeen = true;
}

void MassAnimationReceiver::Update() {
    if (!turnTowards || !player) return;
    engine::Vector3 to = player->position() - transform()->position();
    to.y = 0;
    if (to.magnitude() < 0.0001f) return;
    const engine::Quaternion look = engine::Quaternion::LookRotation(to);
    const float angle = engine::Quaternion::Angle(transform()->rotation(), look);
    // The share of the gap closed per frame grows with the gap. At 60 frames a second, 90 degrees
    // gives 46/60, about 0.77, while 10 degrees gives 0.1. A 180 degree gap would give 1.5, which
    // the clamp holds to a full turn.
    const float t = engine::Mathf::Clamp01(engine::Time::deltaTime * (angle * 0.5f + 1));
    transform()->SetRotation(engine::Quaternion::Slerp(transform()->rotation(), look, t));
}

// The fake has no mass, so these forwards do nothing when its clips fire them.
void MassAnimationReceiver::ShootSpear() { if (mass) mass->ShootSpear(); }
void MassAnimationReceiver::StopAction() { if (mass) mass->StopAction(); }
// Arm 0 is the right and 1 the left, the order of the mass's shootPoints.
void MassAnimationReceiver::ShootHomingR() { if (mass) mass->ShootHoming(0); }
void MassAnimationReceiver::ShootHomingL() { if (mass) mass->ShootHoming(1); }
void MassAnimationReceiver::ShootExplosiveR() { if (mass) mass->ShootExplosive(0); }
void MassAnimationReceiver::ShootExplosiveL() { if (mass) mass->ShootExplosive(1); }
void MassAnimationReceiver::Slam() { if (mass) mass->SlamImpact(); }
void MassAnimationReceiver::SwingStart() { if (mass) mass->SwingStart(); }
void MassAnimationReceiver::SwingEnd() { if (mass) mass->SwingEnd(); }
void MassAnimationReceiver::CrazyReady() { if (mass) mass->CrazyReady(); }
void MassAnimationReceiver::Enrage() { if (mass) mass->Enrage(); }

void MassAnimationReceiver::GroundBreak() {
    combat::Spawn(groundBreakEffect, transform()->position(), transform()->rotation());
    // The equality holds only on the third break, and turning then stays on.
    if (++breaks == kBreaksBeforeTurning) turnTowards = true;
}

void MassAnimationReceiver::SmallGroundBreak() {
    combat::Spawn(smallGroundBreakEffect, transform()->position(), transform()->rotation());
}

void MassAnimationReceiver::Footstep() {
    // The turning clip goes on firing steps while its layer is faded out, so a step counts only
    // above half weight. At the mass's rise of 4 per second that is about an eighth of a second
    // into a turn.
    if (anim && anim->layerCount() > kTurnLayer && anim->GetLayerWeight(kTurnLayer) > kFootstepWeight)
        combat::Spawn(footstep, transform()->position(), transform()->rotation());
}

void MassAnimationReceiver::SkipOnReplay() {
    if (sic && sic->beenSeen) SpawnMass();
}

void MassAnimationReceiver::SpawnMass() {
    if (!sic) sic = StatueIntroChecker::Find();
    // Marked here too, so an intro that was skipped or never woken also counts as seen.
    if (sic) sic->beenSeen = true;
    if (realMass) realMass->SetActive(true);
    gameObject()->SetActive(false);
}

void MassAnimationReceiver::AnimationEvent(int which) {
    // Other numbers are ignored.
    if (which == 1) animationEvent1.Invoke();
}

// Clip events find these operations by name, so each name has to match the event in the clip.
void MassAnimationReceiver::Describe(engine::Schema<MassAnimationReceiver>& s) {
    s.field("fakeMass", &MassAnimationReceiver::fakeMass)
        .field("otherBossIntro", &MassAnimationReceiver::otherBossIntro)
        .field("realMass", &MassAnimationReceiver::realMass)
        .field("skipEntirelyOnReplay", &MassAnimationReceiver::skipEntirelyOnReplay)
        .field("onSkip", &MassAnimationReceiver::onSkip)
        .field("animationEvent1", &MassAnimationReceiver::animationEvent1)
        .field("groundBreakEffect", &MassAnimationReceiver::groundBreakEffect)
        .field("smallGroundBreakEffect", &MassAnimationReceiver::smallGroundBreakEffect)
        .field("footstep", &MassAnimationReceiver::footstep)
        .op("ShootSpear", &MassAnimationReceiver::ShootSpear)
        .op("StopAction", &MassAnimationReceiver::StopAction)
        .op("ShootHomingR", &MassAnimationReceiver::ShootHomingR)
        .op("ShootHomingL", &MassAnimationReceiver::ShootHomingL)
        .op("ShootExplosiveR", &MassAnimationReceiver::ShootExplosiveR)
        .op("ShootExplosiveL", &MassAnimationReceiver::ShootExplosiveL)
        .op("Slam", &MassAnimationReceiver::Slam)
        .op("SwingStart", &MassAnimationReceiver::SwingStart)
        .op("SwingEnd", &MassAnimationReceiver::SwingEnd)
        .op("CrazyReady", &MassAnimationReceiver::CrazyReady)
        .op("Enrage", &MassAnimationReceiver::Enrage)
        .op("GroundBreak", &MassAnimationReceiver::GroundBreak)
        .op("SmallGroundBreak", &MassAnimationReceiver::SmallGroundBreak)
        .op("Footstep", &MassAnimationReceiver::Footstep)
        .op("SkipOnReplay", &MassAnimationReceiver::SkipOnReplay)
        .op("SpawnMass", &MassAnimationReceiver::SpawnMass)
        .op("AnimationEvent", &MassAnimationReceiver::AnimationEvent);
}

// Looks for the receiver under its own parent, inactive objects included, so the two must share
// that parent; an activator without one does nothing. Enabling it again calls Wake again, which
// then finds the intro seen and jumps to kReplayStart.
void FakeMassActivator::OnEnable() {
    engine::Transform* parent = transform()->parent();
    if (!parent) return;
    if (auto* receiver = parent->gameObject()->GetComponentInChildren<MassAnimationReceiver>(true)) receiver->Wake();
}

void FakeMassActivator::Describe(engine::Schema<FakeMassActivator>&) {}

ENGINE_REGISTER(MassAnimationReceiver);
ENGINE_REGISTER(FakeMassActivator);

}  // namespace game
