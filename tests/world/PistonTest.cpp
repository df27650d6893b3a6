// Pistons' strike cycle with its warning hiss and lethal volumes, and the small triggers:
// the script activator, the slider combination, life-cycle callbacks, the distance decal
// and the spawn effect.
#include <gtest/gtest.h>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Light.h"
#include "engine/ui/Slider.h"
#include "support/TestWorld.h"
#include "world/DeathZone.h"
#include "world/Lights.h"
#include "world/Names.h"
#include "world/Pistons.h"

using namespace engine;
using namespace game;

namespace {

// Builds a mono clip at 8000 samples a second, so 5 s is 40000 zero samples. Tests need only its
// length, which decides how long a source can go on playing by itself.
std::shared_ptr<AudioClip> Silence(float seconds) {
    return AudioClip::Create("silence", 1, 8000, std::vector<float>(static_cast<size_t>(8000 * seconds), 0.0f));
}

// Shared by the piston tests and the small trigger tests. The pointers stay null until Build runs,
// so a test that skips Build may use only the world.
struct Pistons : ::testing::Test {
    testing_support::TestWorld world;
    Piston* piston = nullptr;
    Collider* head = nullptr;
    Collider* base = nullptr;
    AudioSource* hiss = nullptr;

    // Trap/{Steam, Piston/{Head volume}, Base/{Base volume}}, struck 6 units up.
    void Build(float attackTime, float returnTime, float timer) {
        GameObject* trap = world.Make("Trap");
        GameObject* steam = world.Make("Steam");
        steam->transform()->SetParent(trap->transform(), false);
        GameObject* p = world.Make("Piston", {0, 6, 0});
        p->transform()->SetParent(trap->transform(), false);
        hiss = p->AddComponent<AudioSource>();
        hiss->playOnAwake = false;
        hiss->clip = Silence(5);
        GameObject* hv = world.Make("HeadVolume");
        hv->transform()->SetParent(p->transform(), false);
        head = hv->AddComponent<BoxCollider>();
        hv->AddComponent<DeathZone>();
        GameObject* b = world.Make("Base");
        b->transform()->SetParent(trap->transform(), false);
        GameObject* bv = world.Make("BaseVolume");
        bv->transform()->SetParent(b->transform(), false);
        base = bv->AddComponent<BoxCollider>();
        bv->AddComponent<DeathZone>();
        // The piston goes on last, when its volumes and steam already exist, because it takes its
        // places as it is added: the head reads -7 before any step. The times and the timer are
        // set afterwards, in time for the first step.
        piston = p->AddComponent<Piston>();
        piston->attackTime = attackTime;
        piston->returnTime = returnTime;
        piston->timer = timer;
    }
    // Local to the trap, the same space in which the piston keeps its end positions.
    Vector3 Head() const { return piston->transform()->localPosition(); }
};

TEST_F(Pistons, AStrikeCycleRunsOnATimerAtTwiceRealTime) {
    // Timers run at double speed, so the attack time of 3 is a wait of 1.5 s and the return time
    // of 1 is 0.5 s. The initial 0.01 runs out within the first step.
    Build(3, 1, 0.01f);
    EXPECT_EQ(Head(), Vector3(0, -7, 0)) << "an unset retracted place is 7 below";
    EXPECT_EQ(piston->maxPos, Vector3(0, 6, 0));
    EXPECT_FALSE(head->enabled());
    world.Step();  // strikes now
    EXPECT_TRUE(head->enabled()) << "the head is lethal while it strikes";
    EXPECT_FALSE(base->enabled());
    // The stroke from -7 to 6 is 13 units, which takes 13 / 75 = 0.17 s, so the head has landed by
    // now.
    world.StepSeconds(0.2f);
    EXPECT_EQ(Head(), Vector3(0, 6, 0)) << "75 units a second";
    EXPECT_FALSE(head->enabled()) << "off at impact";
    // Retracts 0.5 s after the strike started, strikes again 1.5 s after that.
    world.StepSeconds(0.25f);
    EXPECT_EQ(Head(), Vector3(0, 6, 0));
    // Takes the time since the strike from about 0.45 s to 0.55 s, across the 0.5 s at which the
    // piston starts back.
    world.StepSeconds(0.1f);
    EXPECT_LT(Head().y, 6);
    // About 0.85 s after the strike the return is complete, and the lethal volume has passed from
    // the head to the base.
    world.StepSeconds(0.3f);
    EXPECT_EQ(Head(), Vector3(0, -7, 0));
    EXPECT_TRUE(base->enabled()) << "a retracted piston's base kills";
    EXPECT_FALSE(hiss->isPlaying());
    world.StepSeconds(0.7f);  // just past 1.0 s into the wait: the timer has read 1
    EXPECT_TRUE(hiss->isPlaying()) << "the hiss warns half a second before the strike";
    EXPECT_FALSE(head->enabled());
    // About 1.95 s after the first strike, just short of the second one at 0.5 + 1.5 = 2.0 s.
    world.StepSeconds(0.4f);
    EXPECT_EQ(Head(), Vector3(0, -7, 0));
    world.StepSeconds(0.1f);
    EXPECT_TRUE(head->enabled());
    EXPECT_FALSE(base->enabled());
    // The hiss has played for under a second of its 5 s clip, so it can only have been stopped,
    // not run out.
    world.StepSeconds(0.25f);
    EXPECT_FALSE(hiss->isPlaying()) << "the hiss stops at impact";
}

TEST_F(Pistons, AScriptActivatorStartsItsPistonsAndPillarsOnceThenGoes) {
    Build(3, 1, 0.01f);
    // Must be set before any step, as the 0.01 timer would otherwise strike at once.
    piston->off = true;
    GameObject* pil = world.Make("Pillar");
    auto* pillar = pil->AddComponent<LightPillar>();
    auto* act = world.MakeWith<ScriptActivator>("Trigger");
    act->pistons.emplace_back(piston);
    act->lightpillars.emplace_back(pillar);
    // Far longer than the 0.01 timer, so only the off flag can be holding the piston back.
    world.StepSeconds(0.5f);
    EXPECT_EQ(Head(), Vector3(0, -7, 0)) << "an off piston waits";
    GameObject* p = world.Make("Player");
    p->SetTag(tag::Player);
    // Both effects are checked before the next step, so the activator must work inside the trigger
    // call itself.
    act->OnTriggerEnter(*p->AddComponent<BoxCollider>());
    EXPECT_FALSE(piston->off);
    EXPECT_TRUE(pillar->activated);
    // Fetched while the activator still exists. Only the component goes away in the step; its
    // object stays and can be asked for it.
    GameObject* trigger = act->gameObject();
    world.Step();
    EXPECT_EQ(trigger->GetComponent<ScriptActivator>(), nullptr);
}

TEST_F(Pistons, ASliderCombinationSwitchesExactlyWhileTheSlidersReadItsValues) {
    auto* lock = world.MakeWith<ActivateOnSliderValues>("Lock");
    GameObject* door = world.Make("Door");
    GameObject* wall = world.Make("Wall");
    door->SetActive(false);
    lock->activateOnValues.emplace_back(door);
    lock->deactivateOnValues.emplace_back(wall);
    Slider* s[3];
    for (auto*& sl : s) {
        sl = world.MakeWith<Slider>("Slider");
        // The range must hold the largest value used below, 5.
        sl->maxValue = 10;
        lock->sliders.emplace_back(sl);
    }
    lock->values = {2, 5, 0};
    // The second row is wrong in one slider and the third has only the last one right. The fourth
    // shows the lock can open again, and the fifth has the right numbers in the wrong order, so
    // each slider is compared with the value at its own index.
    const struct { float a, b, c; bool open; } rows[] = {
        {2, 5, 0, true}, {2, 5, 1, false}, {0, 0, 0, false}, {2, 5, 0, true}, {5, 2, 0, false}};
    for (const auto& r : rows) {
        s[0]->SetValue(r.a);
        s[1]->SetValue(r.b);
        s[2]->SetValue(r.c);
        // The sliders are compared during the step, not as a value is set.
        world.Step();
        EXPECT_EQ(door->activeSelf(), r.open) << r.a << " " << r.b << " " << r.c;
        EXPECT_EQ(wall->activeSelf(), !r.open);
    }
}

TEST_F(Pistons, ASpawnEffectShrinksItsBubbleAndLightAndTheSimpleOptionKeepsOnlyBubbleAndSound) {
    for (int simple : {0, 1}) {
        Prefs::SetInt("SimSpa", simple);
        GameObject* go = world.Make("Spawn");
        // Inactive until the bubble, the light and the pitch are in place, since activation starts
        // the effect.
        go->SetActive(false);
        auto* aud = go->AddComponent<AudioSource>();
        aud->playOnAwake = false;
        aud->clip = Silence(2);
        GameObject* bubble = world.Make("Bubble");
        bubble->transform()->SetParent(go->transform(), false);
        GameObject* lo = world.Make("Light");
        lo->transform()->SetParent(go->transform(), false);
        Light* light = lo->AddComponent<Light>();
        light->range = 20;
        // Starts off, so finding it on later proves that the full effect switched it on and the
        // simple one left it alone.
        light->SetEnabled(false);
        auto* fx = go->AddComponent<SpawnEffect>();
        fx->pitch = 1.5f;
        go->SetActive(true);
        world.Step();
        EXPECT_EQ(fx->simple, simple == 1);
        EXPECT_TRUE(aud->isPlaying());
        // The pitch may land up to 0.1 either side of the one set; the last 0.0001 absorbs
        // rounding.
        EXPECT_NEAR(aud->pitch, 1.5f, 0.1001f);
        EXPECT_EQ(light->enabled(), simple == 0);
        world.StepSeconds(0.6f);
        EXPECT_EQ(bubble->transform()->localScale(), Vector3::zero());
        // Comparing two booleans covers both rounds: the range must reach 0 in the full effect and
        // must not in the simple one.
        EXPECT_EQ(light->range <= 0, simple == 0);
        // The step completes the removal, so the next round does not meet this round's objects.
        Destroy(go);
        world.Step();
    }
}

TEST_F(Pistons, RuntimeEventsFollowTheLifeCycle) {
    // Each event switches its own marker object on, as level data would bind it.
    GameObject* marks[4];
    const char* names[] = {"enabled", "started", "frame", "disabled"};
    for (int i = 0; i < 4; ++i) {
        marks[i] = world.Make(names[i]);
        marks[i]->SetActive(false);
    }
    GameObject* go = world.Make("Events");
    // The callbacks must be bound before the object first becomes active, or the enabled event
    // would fire with an empty list.
    go->SetActive(false);
    auto* ev = go->AddComponent<RuntimeEvent>();
    CallbackList* lists[] = {&ev->enabledEvent, &ev->startedEvent, &ev->frameEvent, &ev->disabledEvent};
    // Each entry names a target, a method and its argument, so firing the event calls
    // SetActive(true) on its marker.
    for (int i = 0; i < 4; ++i) lists[i]->calls.push_back({Ref<Object>(marks[i]), "SetActive", true});
    go->SetActive(true);
    // The enabled event fires inside SetActive, while the started one waits for the first step.
    EXPECT_TRUE(marks[0]->activeSelf());
    EXPECT_FALSE(marks[1]->activeSelf());
    world.Step();
    EXPECT_TRUE(marks[1]->activeSelf());
    EXPECT_TRUE(marks[2]->activeSelf());
    // Cleared by hand, so seeing it on again needs a second firing.
    marks[2]->SetActive(false);
    world.Step();
    EXPECT_TRUE(marks[2]->activeSelf()) << "every frame";
    EXPECT_FALSE(marks[3]->activeSelf());
    go->SetActive(false);
    EXPECT_TRUE(marks[3]->activeSelf());
}

TEST_F(Pistons, ADistanceDecalSitsOnTheTouchedSideFacingTheCameraUntilTheTouchEnds) {
    GameObject* cam = world.Make("Camera", {0, 0, -10});
    cam->SetTag(tag::MainCamera);
    GameObject* wall = world.Make("Wall");
    // Two units deep about the origin, so the face toward the camera at z -10 lies at z -1, and
    // 0.1 further out gives the expected -1.1.
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 2});
    auto* d = wall->AddComponent<PlayerDistanceDecal>();
    GameObject* decal = world.Make("Decal");
    d->decal = decal;
    GameObject* p = world.Make("Player");
    p->SetTag(tag::Player);
    Collider* pc = p->AddComponent<BoxCollider>();
    world.Step();
    d->OnTriggerStay(*pc);
    GameObject* made = d->currentDecal.get();
    ASSERT_TRUE(made);
    EXPECT_NEAR(made->transform()->position().z, -1.1f, 0.01f) << "on the near face, 0.1 toward the camera";
    EXPECT_NEAR(made->transform()->forward().z, -1, 0.01f);
    d->OnTriggerStay(*pc);
    EXPECT_EQ(d->currentDecal.get(), made) << "one decal while touching";
    d->OnTriggerExit(*pc);
    // The decal's removal takes effect in the step, after which the reference reads as empty.
    world.Step();
    EXPECT_FALSE(d->currentDecal);
}

}  // namespace
