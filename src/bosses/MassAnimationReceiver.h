// The mass's animated model: relays its clips' events to the Mass above it, and on the intro
// model plays the intro (ground breaks, turning to the player) until it switches the real mass
// on. FakeMassActivator, switched on by the level, wakes the intro model beside it.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Callbacks.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace game {

class Mass;
class StatueIntroChecker;

class MassAnimationReceiver : public engine::Behaviour {
public:
    // Set by the level.
    bool fakeMass = false;        // this is the intro model
    bool otherBossIntro = false;  // the intro runs at once, without an activator
    engine::Ref<engine::GameObject> realMass;
    bool skipEntirelyOnReplay = false;
    engine::CallbackList onSkip, animationEvent1;
    engine::Ref<engine::GameObject> groundBreakEffect, smallGroundBreakEffect, footstep;

    // Running state.
    int breaks = 0;
    bool turnTowards = false;
    engine::Ref<engine::Transform> player;
    engine::Ref<Mass> mass;
    engine::Ref<engine::Animator> anim;
    engine::Ref<StatueIntroChecker> sic;

    void Start() override;
    void Update() override;

    // Relayed to the brain.
    void ShootSpear();
    void StopAction();
    void ShootHomingR();
    void ShootHomingL();
    void ShootExplosiveR();
    void ShootExplosiveL();
    void Slam();
    void SwingStart();
    void SwingEnd();
    void CrazyReady();
    void Enrage();
    // The intro.
    void GroundBreak();
    void SmallGroundBreak();
    void Footstep();
    void SkipOnReplay();
    void SpawnMass();
    void AnimationEvent(int which);
    // The activator's call: the frozen intro plays, from the rise when the scene saw it already.
    void Wake();

    static void Describe(engine::Schema<MassAnimationReceiver>& s);

private:
    bool woken_ = false;
};

class FakeMassActivator : public engine::Behaviour {
public:
    void OnEnable() override;

    static void Describe(engine::Schema<FakeMassActivator>& s);
};

}  // namespace game
