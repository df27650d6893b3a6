// Delayed calls and routines against the clock: scaled waits stop with the time scale,
// real-time waits do not, and zero delays never run re-entrantly.
#include <gtest/gtest.h>

#include <vector>
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Records what delayed calls, routines and fixed steps did to it, so that tests can step the world
// and then read counters, frames and finish times. Ping and PingAgainNow are reached by name
// through Invoke, while the routines are started directly and resumed as the world steps. Several
// routines write through pointers into the test's locals, which must outlive the routine's run.
class Timer : public Behaviour {
public:
    int pings = 0;
    std::vector<int> pingFrames;
    bool inCall = false;
    bool reentered = false;
    // Negative means not finished yet, which a check for less than zero relies on. Both are
    // stamped from the unscaled clock, even for the scaled wait, so the two kinds can be compared
    // in real seconds.
    float scaledDoneAt = -1, realDoneAt = -1;
    int fixedSteps = 0;

    void Ping() {
        if (inCall) reentered = true;
        inCall = true;
        ++pings;
        pingFrames.push_back(Time::frameCount);
        inCall = false;
    }
    // Asks for another zero-delay call from within a delayed call, the case where a queue that
    // served new entries in the same pass would ping twice in one frame.
    void PingAgainNow() {
        Ping();
        Invoke("Ping", 0);
    }
    void FixedUpdate() override { ++fixedSteps; }

    Routine WaitScaled(float s) {
        co_await Seconds{s};
        scaledDoneAt = Time::unscaledTime;
    }
    Routine WaitReal(float s) {
        co_await RealSeconds{s};
        realDoneAt = Time::unscaledTime;
    }
    // Counts before it waits, so the value is one for the start plus one for each frame resumed.
    // It never ends by itself.
    Routine Counter(int* n) {
        for (;;) {
            ++*n;
            co_await NextFrame{};
        }
    }
    // The numbers trace control: 1 before the nested wait, 2 from Inner once its frame has passed,
    // 3 when the parent resumes.
    Routine Outer(std::vector<int>* order) {
        order->push_back(1);
        co_await Inner(order);
        order->push_back(3);
    }
    Routine WaitFor(const bool* flag, int* done) {
        // Captures the pointer, not the value, so a change made by the test later is seen when the
        // condition is asked again.
        co_await Until{[flag] { return *flag; }};
        ++*done;
    }
    Routine Inner(std::vector<int>* order) {
        co_await NextFrame{};
        order->push_back(2);
    }

    static void Describe(Schema<Timer>& s) { s.op("Ping", &Timer::Ping).op("PingAgainNow", &Timer::PingAgainNow); }
};
ENGINE_REGISTER(Timer);
}  // namespace

// One frame is 0.05 s here so the arithmetic stays readable.
constexpr float kDt = 0.05f;

TEST(DelayedCalls, RunOnScaledTime) {
    struct Case { float scale; float delay; float seconds; bool fired; };
    // Real time needed is delay divided by scale: 0.3 / 0.15 = 2 s, so 1.9 s is too short and 2.1
    // s enough. At scale 0 the delay never runs down.
    const Case cases[] = {
        {1.0f, 0.5f, 0.45f, false}, {1.0f, 0.5f, 0.55f, true},
        {0.15f, 0.3f, 1.9f, false}, {0.15f, 0.3f, 2.1f, true},
        {0.0f, 0.1f, 5.0f, false},
    };
    for (const auto& c : cases) {
        TestWorld world;
        auto* t = world.MakeWith<Timer>();
        Time::timeScale = c.scale;
        t->Invoke("Ping", c.delay);
        world.StepSeconds(c.seconds, kDt);
        EXPECT_EQ(t->pings > 0, c.fired) << "scale " << c.scale << " delay " << c.delay << " after " << c.seconds;
    }
}

TEST(DelayedCalls, ZeroDelayRunsOnALaterFrameAndSeveralOfOneNameMayWait) {
    TestWorld world;
    auto* t = world.MakeWith<Timer>();
    world.Step(1, kDt);
    t->Invoke("PingAgainNow", 0);
    // Invoke only queues the call, even with no delay; nothing runs before the next step.
    EXPECT_EQ(t->pings, 0);
    world.Step(1, kDt);
    EXPECT_EQ(t->pings, 1);
    world.Step(1, kDt);
    // The ping queued from inside the previous frame's call arrives now, one frame later, giving 1
    // and then 2.
    EXPECT_EQ(t->pings, 2);
    EXPECT_FALSE(t->reentered);
    EXPECT_NE(t->pingFrames[0], t->pingFrames[1]);

    t->Invoke("Ping", 0.1f);
    t->Invoke("Ping", 0.2f);
    EXPECT_TRUE(t->IsInvoking("Ping"));
    world.StepSeconds(0.3f, kDt);
    // The two earlier pings plus both waiting ones: the second Invoke did not replace the first of
    // the same name.
    EXPECT_EQ(t->pings, 4);
    EXPECT_FALSE(t->IsInvoking("Ping"));
}

TEST(DelayedCalls, RepeatUntilCancelledKeepGoingWhileDisabledAndDieWithTheObject) {
    TestWorld world;
    auto* t = world.MakeWith<Timer>();
    // Taken now because t itself dangles once the object is destroyed; only the reference can be
    // asked afterwards.
    Ref<Timer> ref(t);
    t->InvokeRepeating("Ping", 0.1f, 0.2f);
    world.StepSeconds(0.52f, kDt);  // 0.1, 0.3, 0.5
    EXPECT_EQ(t->pings, 3);
    t->SetEnabled(false);
    world.StepSeconds(0.2f, kDt);
    // The next repeat is due at 0.7 s, within the time stepped while disabled, so it must still
    // arrive.
    EXPECT_EQ(t->pings, 4);
    t->CancelInvoke("Ping");
    world.StepSeconds(1.0f, kDt);
    EXPECT_EQ(t->pings, 4);

    t->InvokeRepeating("Ping", 0.1f, 0.1f);
    // Destroyed with a repeat still pending, which must not be delivered to the dead object.
    Destroy(t->gameObject());
    world.StepSeconds(1.0f, kDt);
    EXPECT_FALSE(ref);
}

TEST(Routines, ScaledWaitsFreezeWithTimeRealWaitsDoNot) {
    TestWorld world;
    auto* t = world.MakeWith<Timer>();
    // Runs one frame at normal scale first, so the waits below start at 0.05 s.
    world.Step(1, kDt);
    Time::timeScale = 0;
    t->StartCoroutine(t->WaitScaled(0.2f));
    t->StartCoroutine(t->WaitReal(0.2f));
    world.StepSeconds(1.0f, kDt);
    EXPECT_LT(t->scaledDoneAt, 0);
    // Started at 0.05 s, the wait is over at 0.25 s; the tolerance accepts a resume from then
    // until two frames later.
    EXPECT_NEAR(t->realDoneAt, 0.25f + kDt, kDt + 1e-4f);
    // Both steps come from the first frame: 0.05 s holds two steps of 0.02 s, and the second of
    // frozen time adds none.
    EXPECT_EQ(t->fixedSteps, 2) << "time scale 0 stops the fixed steps";
    Time::timeScale = 1;
    world.StepSeconds(0.25f, kDt);
    EXPECT_GT(t->scaledDoneAt, 0);
}

TEST(Routines, ScaledWaitsStretchWithTheTimeScaleRealWaitsKeepTheirLength) {
    // A 0.3 s wait of each kind, started at each scale; how long it takes in real seconds.
    struct Case { float scale; float scaledTakes; };  // negative: never ends
    // The scaled wait takes 0.3 / 0.15 = 2 s in the middle case. The run of 3 s below is longer
    // than that, so an unfinished wait means a frozen one.
    const Case cases[] = {{1.0f, 0.3f}, {0.15f, 2.0f}, {0.0f, -1.0f}};
    for (const auto& c : cases) {
        TestWorld world;
        auto* t = world.MakeWith<Timer>();
        world.Step(1, kDt);
        Time::timeScale = c.scale;
        const float start = Time::unscaledTime;
        t->StartCoroutine(t->WaitScaled(0.3f));
        t->StartCoroutine(t->WaitReal(0.3f));
        world.StepSeconds(3.0f, kDt);
        // Waits end on frame boundaries, so a result may be off by up to one frame.
        EXPECT_NEAR(t->realDoneAt - start, 0.3f, kDt + 1e-3f) << "scale " << c.scale;
        if (c.scaledTakes < 0) EXPECT_LT(t->scaledDoneAt, 0) << "scale " << c.scale;
        else EXPECT_NEAR(t->scaledDoneAt - start, c.scaledTakes, kDt + 1e-3f) << "scale " << c.scale;
    }
}

TEST(Routines, StopWithTheirObjectAndNestedRoutinesResumeTheirParent) {
    TestWorld world;
    auto* t = world.MakeWith<Timer>();
    int n = 0;
    t->StartCoroutine(t->Counter(&n));
    EXPECT_EQ(n, 1) << "a routine runs to its first wait at once";
    world.Step(3, kDt);
    EXPECT_EQ(n, 4);
    // Off and on again with no frame between, so the routine must be stopped by the deactivation
    // itself and not be revived by the activation.
    t->gameObject()->SetActive(false);
    t->gameObject()->SetActive(true);
    world.Step(3, kDt);
    EXPECT_EQ(n, 4) << "deactivation stopped it";

    std::vector<int> order;
    t->StartCoroutine(t->Outer(&order));
    EXPECT_EQ(order, (std::vector<int>{1}));
    world.Step(1, kDt);
    // One frame yields both 2 and 3: the parent resumes in the same frame in which its inner
    // routine ends.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    int m = 0;
    RoutineId id = t->StartCoroutine(t->Counter(&m));
    t->StopCoroutine(id);
    world.Step(2, kDt);
    // The 1 was counted inside StartCoroutine, before the stop.
    EXPECT_EQ(m, 1);
}

// Two behaviours on one object: cancelling or stopping one's leaves the other's running,
// and stopping a routine stops the one it is waiting on.
TEST(DelayedCalls, CancellingAndStoppingTouchOnlyTheBehaviourAsked) {
    TestWorld world;
    GameObject* go = world.Make();
    auto* a = go->AddComponent<Timer>();
    auto* b = go->AddComponent<Timer>();
    a->InvokeRepeating("Ping", 0.1f, 0.1f);
    b->InvokeRepeating("Ping", 0.1f, 0.1f);
    b->Invoke("Ping", 0.1f);
    a->CancelInvoke("Ping");
    EXPECT_FALSE(a->IsInvoking());
    EXPECT_TRUE(b->IsInvoking("Ping"));
    world.StepSeconds(0.22f, kDt);  // 0.1 (twice) and 0.2
    EXPECT_EQ(a->pings, 0);
    EXPECT_EQ(b->pings, 3);

    int na = 0, nb = 0;
    a->StartCoroutine(a->Counter(&na));
    b->StartCoroutine(b->Counter(&nb));
    std::vector<int> order;
    // At the stop, Outer has written 1 and is waiting on Inner; a surviving Inner would add 2 in
    // the next frame.
    a->StopCoroutine(a->StartCoroutine(a->Outer(&order)));
    world.Step(2, kDt);
    EXPECT_EQ(order, (std::vector<int>{1})) << "the inner routine stopped with its parent";
    a->StopAllCoroutines();
    world.Step(2, kDt);
    // One at the start plus two frames, then stopped; the other behaviour gets two more frames and
    // reaches 5.
    EXPECT_EQ(na, 3);
    EXPECT_EQ(nb, 5);
}

TEST(FixedSteps, FollowTheScaledClockAtTheSetStep) {
    TestWorld world;
    auto* t = world.MakeWith<Timer>();
    world.StepSeconds(1.0f, 0.01f);
    // 1 s at the default step of 0.02 s gives 50; one either way allows for rounding in the summed
    // floats.
    EXPECT_NEAR(t->fixedSteps, 50, 1);
    Time::fixedDeltaTime = 0.1f;
    t->fixedSteps = 0;
    world.StepSeconds(1.0f, 0.01f);
    EXPECT_NEAR(t->fixedSteps, 10, 1);
    // One long frame is cut to a third of a second.
    t->fixedSteps = 0;
    Time::fixedDeltaTime = 0.02f;
    world.Step(1, 2.0f);
    // 0.333 / 0.02 is about 16.7, so 16 to 18 pass; the uncut 2 s would give 100 steps.
    EXPECT_NEAR(t->fixedSteps, 17, 1);
    EXPECT_FLOAT_EQ(Time::deltaTime, 1.0f / 3.0f);
}

TEST(Clock, CountsFramesAndScaledUnscaledAndLevelTime) {
    TestWorld world;
    world.Step(4, kDt);
    Time::timeScale = 0.5f;
    world.Step(4, kDt);
    EXPECT_EQ(Time::frameCount, 8);
    EXPECT_NEAR(Time::unscaledTime, 0.4f, 1e-5f);
    // Four frames of 0.05 s at full scale and four at half: 0.2 + 0.1 = 0.3, against 0.4 unscaled.
    EXPECT_NEAR(Time::time, 0.3f, 1e-5f);
    EXPECT_NEAR(Time::deltaTime, 0.025f, 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime, kDt, 1e-6f);
    // A new level restarts its own clock; the others run on.
    ASSERT_NE(world.LoadScene(R"({ "format": 1, "objects": [] })", "Next"), nullptr);
    world.Step(2, kDt);
    // The time scale of 0.5 survives the level change, so two frames add 2 x 0.025 = 0.05 s here
    // and to the running total.
    EXPECT_NEAR(Time::timeSinceLevelLoad, 0.05f, 1e-5f);
    EXPECT_NEAR(Time::time, 0.35f, 1e-5f);
}

TEST(Routines, UntilResumesTheFrameAfterItsConditionHolds) {
    TestWorld world;
    auto* t = world.MakeWith<Timer>();
    bool open = false;
    int done = 0;
    t->StartCoroutine(t->WaitFor(&open, &done));
    world.Step(3, kDt);
    EXPECT_EQ(done, 0);
    open = true;
    world.Step(1, kDt);
    EXPECT_EQ(done, 1);
    // Already true: no wait at all.
    t->StartCoroutine(t->WaitFor(&open, &done));
    // Checked without a step: StartCoroutine runs straight through a condition that already holds.
    EXPECT_EQ(done, 2);
}
