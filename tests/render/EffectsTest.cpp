// Particles, trails and lines as game code drives them headless: play, stop, clear and
// emit; bursts once per loop; trails shedding old points; the same seed giving the same run.
#include <gtest/gtest.h>
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/Schema.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Equal minimum and maximum give every particle a lifetime of exactly one second, so the tests can
// work out how many are alive from the rate and the time passed.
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
    // Half a second is shorter than the lifetime, so nothing has died yet and the count is simply
    // 60 × 0.5, give or take one at a step's edge.
    EXPECT_NEAR(ps->particleCount(), 30, 1);

    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    int before = ps->particleCount();
    w.Step(1);
    EXPECT_LE(ps->particleCount(), before) << "stopped systems emit nothing new";
    EXPECT_GT(ps->particleCount(), 0) << "live particles keep flying after a stop";
    // Longer than the one second lifetime, so even the particle emitted last before the stop has
    // run out.
    w.StepSeconds(1.1f);
    EXPECT_EQ(ps->particleCount(), 0) << "they die at the end of their lifetime";
    EXPECT_FALSE(ps->isPlaying());

    ps->Play();
    w.Step(10);
    // Without live particles here the clear below would prove nothing.
    ASSERT_GT(ps->particleCount(), 0);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(7);
    EXPECT_EQ(ps->particleCount(), 7) << "Emit works on a stopped system";
}

TEST(ParticleSystem, StopAndClearReachTheChildren) {
    TestWorld w;
    ParticleSystem* parent = MakeSystem(w, "Parent");
    ParticleSystem* child = MakeSystem(w, "Child");
    child->transform()->SetParent(parent->transform());
    w.Step(10);
    // Both calls leave out the argument for children and so take them along. Stopping comes first,
    // so that no system emits again after the clear.
    parent->Stop();
    parent->Clear();
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 0);
    EXPECT_FALSE(child->isEmitting());
    // Only the child plays again and only the parent is cleared; at 60 per second two steps are
    // enough for the child to show particles.
    child->Play(false);
    parent->Clear(false);
    w.Step(2);
    EXPECT_GT(child->particleCount(), 0) << "a clear without children leaves them alone";
}

TEST(ParticleSystem, BurstsFireOncePerLoopAndRespectTheCap) {
    TestWorld w;
    ParticleSystem* ps = MakeSystem(w);
    // With no steady rate every particle counted comes from a burst.
    ps->rateOverTime = 0;
    ps->duration = 0.5f;
    // Each entry is a time within the loop and a number of particles: 5 at the start, 3 at a
    // quarter second.
    ps->bursts = {{0, 5}, {0.25f, 3}};
    // Ten seconds outlast the whole test, so the counts only add up: 5, then 5 + 3 = 8, then 8 + 8
    // = 16.
    ps->startLifetimeMin = ps->startLifetimeMax = 10;
    w.Step(1);
    EXPECT_EQ(ps->particleCount(), 5);
    w.StepSeconds(0.25f);
    EXPECT_EQ(ps->particleCount(), 8);
    w.StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 16) << "the next loop fires both again";

    ps->looping = false;
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    // The cap is below the 8 that one cycle would emit: the first burst puts in 5, and the second
    // finds room for 1 of its 3.
    ps->maxParticles = 6;
    ps->Play();
    // Two seconds span four times the duration, so a system that still looped would be emitting at
    // the end.
    w.StepSeconds(2);
    EXPECT_EQ(ps->particleCount(), 6) << "capped";
    EXPECT_FALSE(ps->isEmitting()) << "a single cycle ends";
}

TEST(ParticleSystem, SameSeedSameParticlesWithoutTouchingTheGameRandom) {
    // Each run has a world of its own and returns where its particles are, together with a number
    // drawn from the game's Random after the steps. Comparing that number between runs needs
    // Random to start each run in the same state.
    auto run = [](int seed) {
        TestWorld w;
        ParticleSystem* ps = MakeSystem(w);
        ps->randomSeed = seed;
        ps->shape = ParticleSystemShapeType::Sphere;
        ps->gravityModifier = 1;
        w.Step(20);
        std::vector<Vector3> out;
        for (auto& p : ps->particles()) out.push_back(ps->WorldPosition(p));
        return std::make_pair(out, Random::Range(0, 1000000));
    };
    auto a = run(7), b = run(7), c = run(8);
    // The sizes must agree before the loop, which uses one index for both lists.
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
    // Each step moves a quarter unit, half the minimum distance, so only every second step is far
    // enough from the last point to drop another: ten steps, five points.
    for (int i = 1; i <= 10; ++i) {
        trail->transform()->SetPosition({i * 0.25f, 0, 0});
        w.Step();
    }
    EXPECT_EQ(trail->positionCount(), 5) << "a point every half unit";
    // Longer than the half second a point may live, so all those dropped on the way are gone.
    w.StepSeconds(0.6f);
    EXPECT_EQ(trail->positionCount(), 1) << "only the point dropped while standing remains";
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(LineRenderer, KeepsItsPointsInEitherSpaceAndRefusesMissingOnes) {
    TestWorld w;
    auto* line = w.MakeWith<LineRenderer>("Line", {0, 5, 0});
    // The count makes room first; a position can only be set at an index below it, as the refusal
    // further down shows.
    line->SetPositionCount(2);
    line->SetPosition(1, {0, 0, 10});
    line->useWorldSpace = false;
    // In local space the object's own place is added: (0, 0, 10) on an object at (0, 5, 0) gives
    // (0, 5, 10).
    EXPECT_EQ(line->WorldPositions()[1], Vector3(0, 5, 10));
    line->startWidth = 2;
    line->endWidth = 0;
    line->widthMultiplier = 0.5f;
    // Halfway between 2 and 0 the width is 1, and the multiplier halves it to 0.5.
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 0.5f);
    LogCapture log;
    // Two points have the indices 0 and 1, so 2 is the first one out of range; the call logs an
    // error and does not grow the line.
    line->SetPosition(2, {1, 1, 1});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no point 2 (it has 2)"));
}

namespace {
// Stands in for game code that listens for particle hits, on either side of the hit.
class HitListener : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> heard;
    std::vector<engine::ParticleCollisionEvent> details;
    // On the system's object the argument is what was hit; on the object hit it is the system's
    // object. Event details are collected only where the listener sits beside a ParticleSystem, so
    // the floor's listener fills heard and leaves details empty.
    void OnParticleCollision(engine::GameObject* other) {
        heard.emplace_back(other);
        if (auto* ps = GetComponent<engine::ParticleSystem>()) {
            std::vector<engine::ParticleCollisionEvent> events;
            ps->GetCollisionEvents(other, events);
            details.insert(details.end(), events.begin(), events.end());
        }
    }
    static void Describe(engine::Schema<HitListener>& s) { s.op("OnParticleCollision", &HitListener::OnParticleCollision); }
};
ENGINE_REGISTER(HitListener);
}  // namespace

TEST(ParticleSystem, ParticlesHitTheWorldAndBothSidesHearOfIt) {
    TestWorld w;
    GameObject* floor = w.Make("Floor", {0, -0.5f, 0});
    // The box is 1 thick and centred at -0.5, which puts its top face at y = 0, the height the
    // hits are checked against.
    floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    auto* floorEar = floor->AddComponent<HitListener>();
    GameObject* trigger = w.Make("Trigger", {0, 1, 0});
    auto* box = trigger->AddComponent<BoxCollider>();
    // This slab spans y 0.9 to 1.1, right across the way from the system at 3 down to the floor. A
    // particle that hit it would report the trigger as the other object.
    box->SetSize({20, 0.2f, 20});
    box->SetTrigger(true);

    ParticleSystem* ps = MakeSystem(w);
    ps->transform()->SetPosition({0, 3, 0});
    ps->transform()->SetEulerAngles({90, 0, 0});  // the cone points down
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    ps->startSizeMin = ps->startSizeMax = 0.2f;
    ps->collision = true;
    ps->lifetimeLoss = 1;  // a particle dies on its first hit
    // Five seconds is well past the 1.5 simulated, so a particle that disappears has died of a hit
    // and not of age.
    ps->startLifetimeMin = ps->startLifetimeMax = 5;
    auto* selfEar = ps->gameObject()->AddComponent<HitListener>();
    w.StepSeconds(1.5f);

    ASSERT_FALSE(selfEar->details.empty()) << "the particles reached the floor";
    for (auto& e : selfEar->details) {
        EXPECT_EQ(e.other.get(), floor) << "triggers are passed through";
        EXPECT_NEAR(e.normal.y, 1, 1e-3f);
        // The event gives the point on the surface, not the particle's centre, which is a radius
        // of 0.1 higher. The velocity checked next still points down, as it did on arrival.
        EXPECT_NEAR(e.intersection.y, 0, 0.02f);
        EXPECT_LT(e.velocity.y, 0);
    }
    EXPECT_EQ(selfEar->heard.front().get(), floor);
    ASSERT_FALSE(floorEar->heard.empty());
    EXPECT_EQ(floorEar->heard.front().get(), ps->gameObject()) << "the object hit hears from the system";
    for (auto& p : ps->particles()) EXPECT_GT(ps->WorldPosition(p).y, 0.05f) << "hit particles died; none sank through";
}
