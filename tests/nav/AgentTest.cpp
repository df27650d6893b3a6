/*
 * Walks agents over small test meshes and checks where they end up, which way they face and what
 * they report. Each test builds the shared navigation mesh first, then makes an agent on it, sets
 * a destination and steps the world, since an agent moves only as the world steps. The mesh
 * belongs to the process-wide Navigation object, so a later build changes the ground under agents
 * that already exist. Movement is judged with tolerances, while refusals and switched-off updates
 * are checked exactly.
 */
#include <gtest/gtest.h>
#include "NavTestSupport.h"
#include "engine/nav/NavMeshAgent.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

TEST(NavAgent, WalksAroundAWallToItsGoal) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::FloorWithWall()));
    auto* agent = w.MakeWith<NavMeshAgent>("Walker", {0, 0, -5});
    agent->speed = 5;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    // The straight line to the goal stays at x = 0, so the largest sideways distance shows whether
    // the agent went round the wall. Arrival alone would not.
    float widest = 0;
    bool arrived = w.StepUntil([&] {
        Vector3 p = agent->transform()->position();
        widest = std::max(widest, std::fabs(p.x));
        return Vector3::Distance(p, {0, 0, 5}) < 0.3f;
    }, 60 * 20);
    EXPECT_TRUE(arrived);
    EXPECT_GT(widest, 6.0f) << "the agent went through the wall";
    EXPECT_LT(agent->remainingDistance(), 0.3f);
}

TEST(NavAgent, IsStoppedHoldsThePathAndStoppingDistanceHaltsShort) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    auto* agent = w.MakeWith<NavMeshAgent>("Walker", {-6, 0, 0});
    agent->speed = 4;
    // At this rate the speed of 4 is reached in about 0.04 seconds, so the reading after half a
    // second sees full speed.
    agent->acceleration = 100;
    agent->stoppingDistance = 2;
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    w.StepSeconds(0.5f);
    EXPECT_GT(agent->velocity().magnitude(), 3.0f);
    EXPECT_NEAR(agent->desiredVelocity().x, 4, 0.5f);

    agent->isStopped = true;
    // The agent gets half a second to come to rest before its place is noted; otherwise its
    // slowing down would count as movement.
    w.StepSeconds(0.5f);
    Vector3 held = agent->transform()->position();
    w.StepSeconds(1);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), held), 0.05f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->destination().x, 6);

    agent->isStopped = false;
    w.StepSeconds(5);
    // The goal is at x = 6 and the stopping distance is 2, so the agent halts near x = 4 with
    // about 2 still to go.
    EXPECT_NEAR(agent->remainingDistance(), 2, 0.5f) << "it halts about the stopping distance short";
    EXPECT_NEAR(agent->transform()->position().x, 4, 0.5f);
}

TEST(NavAgent, PositionAndRotationUpdatesCanBeLeftToGameCode) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    auto* agent = w.MakeWith<NavMeshAgent>("Walker", {0, 0, -6});
    agent->angularSpeed = 3600;
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    w.StepSeconds(0.5f);
    EXPECT_GT(Vector3::Dot(agent->transform()->forward(), Vector3::forward()), 0.99f) << "turned toward its walk";

    // With both switches off the agent goes on walking in its own reckoning, readable as
    // nextPosition, and the transform is left to the caller.
    agent->updatePosition = false;
    agent->updateRotation = false;
    // This turns the body to face along x, across the walk along z. An agent that still steered
    // the rotation would pull it back and fail the last check.
    agent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    Vector3 left = agent->transform()->position();
    w.StepSeconds(0.5f);
    EXPECT_EQ(agent->transform()->position(), left);
    EXPECT_GT(agent->nextPosition().z, left.z + 0.5f) << "the agent itself walks on";
    EXPECT_GT(Vector3::Dot(agent->transform()->forward(), Vector3::right()), 0.99f);
}

TEST(NavAgent, AgentsKeepTheirDestinationsWhenTheMeshIsRebuilt) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    auto* agent = w.MakeWith<NavMeshAgent>("Walker", {0, 0, -5});
    agent->speed = 5;
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    // At speed 5 this covers at most 1 unit of the 10, so the agent is still near its start when
    // the wall goes up. SetDestination is not called again, so the new route has to come from the
    // destination it kept.
    w.StepSeconds(0.2f);
    // A level tool raises the wall and rebuilds.
    ASSERT_TRUE(Navigation::Get().Build(navtest::FloorWithWall()));
    EXPECT_TRUE(agent->isOnNavMesh());
    float widest = 0;
    EXPECT_TRUE(w.StepUntil([&] {
        widest = std::max(widest, std::fabs(agent->transform()->position().x));
        return Vector3::Distance(agent->transform()->position(), {0, 0, 5}) < 0.3f;
    }, 1200));
    EXPECT_GT(widest, 6.0f);
    EXPECT_TRUE(Navigation::Get().Rebuild());
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST(NavAgent, AnAgentOffTheMeshSaysSoOnceAndRefusesDestinations) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    // The capture starts before the agent is made, so a warning given on creation is counted too.
    LogCapture log;
    auto* agent = w.MakeWith<NavMeshAgent>("Floater", {0, 30, 0});
    // Three steps and a refused destination must still add up to one warning, and it has to name
    // the object.
    w.Step(3);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Floater"));
}
