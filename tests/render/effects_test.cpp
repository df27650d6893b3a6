// Particles, trails and lines as game code drives them headless: play, stop, clear and
// emit; bursts once per loop; trails shedding old points; the same seed giving the same run.
#include <gtest/gtest.h>
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Emission is one particle per 1/60 s step on average, and every particle lives exactly one
// second, so the tests can predict counts from the number of steps.
ParticleSystem* MakeSystem(TestWorld& w, const char* name = "Particles") {
    auto* ps = w.MakeWith<ParticleSystem>(name);
    ps->rateOverTime = 60;
    ps->startLifetimeMin = ps->startLifetimeMax = 1;
    return ps;
}
}  // namespace

TEST(ParticleSystem, PlaysOnEnableEmitsAtItsRateAndStopsAndClears) {
    TestWorld w;
    ParticleSystem* ps = MakeSystem(w);
    EXPECT_TRUE(ps->isPlaying()) << "plays when its object comes alive";
    w.Step(30);  // half a second at 60 per second
    // 30 steps of 1/60 s make 0.5 s, and 0.5 times 60 is 30. The tolerance of one allows for where
    // in a step the first particle falls.
    EXPECT_NEAR(ps->particleCount(), 30, 1);

    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    int before = ps->particleCount();
    w.Step(1);
    EXPECT_LE(ps->particleCount(), before) << "stopped systems emit nothing new";
    EXPECT_GT(ps->particleCount(), 0) << "live particles keep flying after a stop";
    // 1.1 s outlasts the one-second lifetime, so even a particle born on the last step before the
    // stop is gone.
    w.StepSeconds(1.1f);
    EXPECT_EQ(ps->particleCount(), 0) << "they die at the end of their lifetime";
    EXPECT_FALSE(ps->isPlaying());

    ps->Play();
    w.Step(10);
    ASSERT_GT(ps->particleCount(), 0);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    // Counted without a step in between, so Emit must add its particles at once, starting from the
    // zero just checked.
    ps->Emit(7);
    EXPECT_EQ(ps->particleCount(), 7) << "Emit works on a stopped system";
}

TEST(ParticleSystem, StopAndClearReachTheChildren) {
    TestWorld w;
    ParticleSystem* parent = MakeSystem(w, "Parent");
    ParticleSystem* child = MakeSystem(w, "Child");
    // The link must exist before Stop and Clear, whose default arguments carry them down the
    // hierarchy.
    child->transform()->SetParent(parent->transform());
    w.Step(10);
    parent->Stop();
    parent->Clear();
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(child->isEmitting());
    // Passing false limits a call to its own system: the child restarts alone, and two steps at 60
    // per second give it about two particles.
    child->Play(false);
    parent->Clear(false);
    w.Step(2);
    EXPECT_GT(child->particleCount(), 0) << "a clear without children leaves them alone";
}

TEST(ParticleSystem, BurstsFireOncePerLoopAndRespectTheCap) {
    TestWorld w;
    ParticleSystem* ps = MakeSystem(w);
    ps->rateOverTime = 0;
    ps->duration = 0.5f;
    ps->bursts = {{0, 5}, {0.25f, 3}};
    // Longer than all the time stepped here, so nothing dies and the counts simply add up.
    ps->startLifetimeMin = ps->startLifetimeMax = 10;
    w.Step(1);
    EXPECT_EQ(ps->particleCount(), 5);
    w.StepSeconds(0.25f);
    EXPECT_EQ(ps->particleCount(), 8);
    // The clock reaches about 0.77 s. The second loop began at 0.5 s, so its bursts fall at 0.5
    // and 0.75 s: 8 + 5 + 3 = 16.
    w.StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 16) << "the next loop fires both again";

    ps->looping = false;
    // The 16 old particles have to go first, or they would already fill the new cap.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->maxParticles = 6;
    ps->Play();
    w.StepSeconds(2);
    // One cycle offers 5 and then 3; the second burst has room for only one.
    EXPECT_EQ(ps->particleCount(), 6) << "capped";
    EXPECT_FALSE(ps->isEmitting()) << "a single cycle ends";
}

TEST(ParticleSystem, SameSeedSameParticlesWithoutTouchingTheGameRandom) {
    auto run = [](int seed) {
        TestWorld w;
        ParticleSystem* ps = MakeSystem(w);
        ps->randomSeed = seed;
        ps->shape = ParticleSystemShapeType::Sphere;
        ps->gravityModifier = 1;
        w.Step(20);
        std::vector<Vector3> out;
        // Positions are copied out because the system dies with its world when the lambda returns.
        for (auto& p : ps->particles()) out.push_back(ps->WorldPosition(p));
        // Drawn after the simulation, so a particle seed that leaked into the game's generator
        // would make runs 7 and 8 differ here.
        return std::make_pair(out, Random::Range(0, 1000000));
    };
    auto a = run(7), b = run(7), c = run(8);
    // Fatal on a mismatch, since the loop indexes b by the size of a.
    ASSERT_EQ(a.first.size(), b.first.size());
    for (size_t i = 0; i < a.first.size(); ++i) EXPECT_EQ(a.first[i], b.first[i]);
    EXPECT_NE(a.first.front(), c.first.front());
    EXPECT_EQ(a.second, c.second) << "particles draw from their own sequence";
}

TEST(TrailRenderer, DropsPointsAsItMovesAndShedsThemWithAge) {
    TestWorld w;
    auto* trail = w.MakeWith<TrailRenderer>("Trail");
    trail->time = 0.5f;
    trail->minVertexDistance = 0.5f;
    for (int i = 1; i <= 10; ++i) {
        trail->transform()->SetPosition({i * 0.25f, 0, 0});
        w.Step();
    }
    // Ten moves of 0.25 reach x = 2.5 and drop a point on every second one. They take only about
    // 0.17 s, so none has aged past 0.5 s yet.
    EXPECT_EQ(trail->positionCount(), 5) << "a point every half unit";
    w.StepSeconds(0.6f);
    EXPECT_EQ(trail->positionCount(), 1) << "only the point dropped while standing remains";
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(LineRenderer, KeepsItsPointsInEitherSpaceAndRefusesMissingOnes) {
    TestWorld w;
    auto* line = w.MakeWith<LineRenderer>("Line", {0, 5, 0});
    line->SetPositionCount(2);
    line->SetPosition(1, {0, 0, 10});
    line->useWorldSpace = false;
    // In local space the object's position is added: (0, 0, 10) + (0, 5, 0) = (0, 5, 10).
    EXPECT_EQ(line->WorldPositions()[1], Vector3(0, 5, 10));
    line->startWidth = 2;
    line->endWidth = 0;
    line->widthMultiplier = 0.5f;
    // Halfway between 2 and 0 the width is 1, and the multiplier halves it to 0.5.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.5f);
    LogCapture log;
    // Two points have indices 0 and 1, so 2 is one past the end: it is logged as an error and the
    // line does not grow.
    line->SetPosition(2, {1, 1, 1});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no point 2 (it has 2)"));
}
