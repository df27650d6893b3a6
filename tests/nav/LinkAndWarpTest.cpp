/*
 * Takes agents over links between separate platforms and moves them by warping, with a rebuild of
 * the mesh in the middle of a jump among the cases. A link has to be placed and the world stepped
 * before a path can use it, and switching it off also takes effect with a step. An agent on a link
 * either crosses by itself or waits until CompleteOffMeshLink puts it at the far end. Warping
 * places an agent at once and drops its path, and a disabled agent leaves its transform alone
 * until it is enabled and warped back.
 */
#include <gtest/gtest.h>
#include "NavTestSupport.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/OffMeshLink.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// A jump across the gap between the two platforms, as level data places it.
OffMeshLink* PlaceJump(TestWorld& w) {
    GameObject* from = w.Make("JumpFrom", {0, 0, -3});
    GameObject* to = w.Make("JumpTo", {0, 0, 3});
    auto* link = w.MakeWith<OffMeshLink>("Jump");
    // The ends are set after the component exists, so callers step the world before they rely on
    // the link, and may still move an end until then.
    link->start = from;
    link->end = to;
    return link;
}
// The distance includes height, so a body hanging more than d above the point does not count as
// near.
bool Near(NavMeshAgent* a, Vector3 p, float d = 0.3f) { return Vector3::Distance(a->transform()->position(), p) < d; }
}  // namespace

TEST(NavLinks, AnAgentJumpsTheGapOverALinkAndCannotWithoutIt) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::PlatformsWithGap()));
    NavMeshPath path;
    NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path);
    // The status is what counts here: a partial path leads only as far as the mesh allows, so code
    // that needs to arrive must ask for PathComplete.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "no way over the gap yet";

    OffMeshLink* link = PlaceJump(w);
    w.Step();
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);

    auto* agent = w.MakeWith<NavMeshAgent>("Jumper", {0, 0, -6});
    agent->speed = 4;
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    // Arriving does not show how the agent got across, so the time on the link is recorded as it
    // happens.
    bool sawLink = false;
    EXPECT_TRUE(w.StepUntil([&] {
        if (agent->isOnOffMeshLink()) {
            sawLink = true;
            EXPECT_EQ(agent->currentOffMeshLinkData().offMeshLink.get(), link);
        }
        return Near(agent, {0, 0, 6});
    }, 600));
    EXPECT_TRUE(sawLink);
    EXPECT_FALSE(agent->isOnOffMeshLink());

    // Switched off, the link no longer joins the platforms.
    link->activated = false;
    // The switch is picked up in this step, so a path asked for before it could still use the
    // link.
    w.Step();
    NavMesh::CalculatePath({0, 0, -6}, {0, 0, 6}, NavMesh::AllAreas, path);
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
}

TEST(NavLinks, WithoutAutoTraversalTheAgentWaitsOnTheLinkUntilGameCodeCompletesIt) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::PlatformsWithGap()));
    PlaceJump(w);
    auto* agent = w.MakeWith<NavMeshAgent>("Jumper", {0, 0, -6});
    // This is set before the first step, so the agent has no chance to start a crossing by itself.
    agent->autoTraverseOffMeshLink = false;
    agent->speed = 4;
    w.Step();
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    ASSERT_TRUE(w.StepUntil([&] { return agent->isOnOffMeshLink(); }, 600));
    // The data is held in a local because it is needed again after the link is completed, when the
    // agent is no longer on one.
    OffMeshLinkData data = agent->currentOffMeshLinkData();
    EXPECT_TRUE(data.valid);
    EXPECT_LT(Vector3::Distance(data.startPos, {0, 0, -3}), 0.3f);
    EXPECT_LT(Vector3::Distance(data.endPos, {0, 0, 3}), 0.3f);
    // At speed 4 a second is enough for 4 of the 6 units between the ends, so an agent that
    // crossed by itself would be well away from the start.
    w.StepSeconds(1);
    EXPECT_TRUE(agent->isOnOffMeshLink());
    EXPECT_TRUE(Near(agent, data.startPos)) << "it waits at the start";

    // The agent is at the far end as soon as this returns, with no step between. Its destination
    // is kept, so it walks on without a new SetDestination.
    agent->CompleteOffMeshLink();
    EXPECT_FALSE(agent->isOnOffMeshLink());
    EXPECT_TRUE(Near(agent, data.endPos));
    EXPECT_TRUE(w.StepUntil([&] { return Near(agent, {0, 0, 6}); }, 600)) << "and walks on to its destination";
}

TEST(NavLinks, ARebuildWhileAnAgentCrossesALinkLeavesNothingStandingAtTheJump) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::PlatformsWithGap()));
    PlaceJump(w);
    auto* jumper = w.MakeWith<NavMeshAgent>("Jumper", {0, 0, -6});
    jumper->speed = 4;
    w.Step();
    ASSERT_TRUE(jumper->SetDestination({0, 0, 6}));
    ASSERT_TRUE(w.StepUntil([&] { return jumper->isOnOffMeshLink(); }, 600));
    // This is noted at the first step that reports the link, before the rebuild, and marks the
    // line the walker follows later.
    const Vector3 jumpedFrom = jumper->transform()->position();
    ASSERT_TRUE(Navigation::Get().Rebuild());
    EXPECT_TRUE(w.StepUntil([&] { return Near(jumper, {0, 0, 6}); }, 600));

    // A walker crossing the spot where the jump began keeps to its line: nobody is left there.
    auto* walker = w.MakeWith<NavMeshAgent>("Walker", {-4, 0, jumpedFrom.z});
    walker->speed = 3;
    ASSERT_TRUE(walker->SetDestination({4, 0, jumpedFrom.z}));
    // Start and goal share the same z, so any distance from that line is a swerve. An agent still
    // registered at the jump would stand in the middle of the way and push the walker aside.
    float swerve = 0;
    EXPECT_TRUE(w.StepUntil([&] {
        swerve = std::max(swerve, std::fabs(walker->transform()->position().z - jumpedFrom.z));
        return Near(walker, {4, 0, jumpedFrom.z});
    }, 600));
    EXPECT_LT(swerve, 0.5f);
}

TEST(NavLinks, ALinkThatJoinsNothingSaysSoOnce) {
    // The far platform of this pair lies past the tile beside the near one.
    NavMeshTriangles wideGap;
    wideGap.AddBox({0, -0.5f, -6}, {10, 1, 8});
    wideGap.AddBox({0, -0.5f, 18}, {10, 1, 8});
    // The first row is the working link that the others depart from; joins decides both the path
    // and the number of warnings expected. In the last row the ends lie at z = -3 and 15, 18 units
    // apart instead of 6.
    struct Case {
        const char* name;
        NavMeshTriangles level;
        Vector3 end, goal;
        bool joins;
    } cases[] = {
        {"across the gap", navtest::PlatformsWithGap(), {0, 0, 3}, {0, 0, 6}, true},
        {"its end hangs in the air", navtest::PlatformsWithGap(), {0, 3, 6}, {0, 0, 6}, false},
        {"its end lies out past the far platform", navtest::PlatformsWithGap(), {0, 0, 12}, {0, 0, 6}, false},
        {"its ends lie more than a tile apart", wideGap, {0, 0, 15}, {0, 0, 18}, false},
    };
    for (const Case& c : cases) {
        TestWorld w;
        ASSERT_TRUE(Navigation::Get().Build(c.level));
        // The capture opens after the build and before the link is made, so it counts what the
        // link causes and not what the build may log.
        LogCapture log;
        OffMeshLink* link = PlaceJump(w);
        // The end is moved before the first step, so the link is not first joined at its usual
        // place.
        link->end->transform()->SetPosition(c.end);
        // A warning repeated in each step would be counted three times here, where exactly one is
        // allowed.
        w.Step(3);
        NavMeshPath path;
        NavMesh::CalculatePath({0, 0, -6}, c.goal, NavMesh::AllAreas, path);
        // Any status other than complete counts as not joined, so the test does not depend on
        // which kind of failure is reported.
        EXPECT_EQ(path.status == NavMeshPathStatus::PathComplete, c.joins) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning), c.joins ? 0 : 1) << c.name;
        if (!c.joins) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Jump\"")) << c.name;
        }
    }
}

TEST(NavWarp, WarpPlacesTheAgentOnTheMeshAndClearsItsPath) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    auto* agent = w.MakeWith<NavMeshAgent>("Zombie", {-5, 0, -5});
    ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
    // Ten steps get the agent under way, so the warp has a path in use to clear.
    w.Step(10);
    // The target is half a unit above the floor, more than Near allows, so the next check passes
    // only if the agent was set down on the mesh.
    EXPECT_TRUE(agent->Warp({3, 0.5f, -4}));
    EXPECT_TRUE(Near(agent, {3, 0, -4}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    w.Step(10);
    EXPECT_TRUE(Near(agent, {3, 0, -4})) << "no path left to follow";

    Vector3 before = agent->transform()->position();
    // A failed warp reports false and leaves the agent where it was, so callers have to check the
    // result before they count on the new place.
    EXPECT_FALSE(agent->Warp({3, 50, -4})) << "nowhere near the mesh";
    EXPECT_EQ(agent->transform()->position(), before);
}

TEST(NavWarp, AKnockedBackBodyGoesToPhysicsAndBackThroughSampleAndWarp) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    auto* agent = w.MakeWith<NavMeshAgent>("Zombie", {0, 0, 0});
    w.Step();
    // Knock-back: the agent lets go and physics throws the body up and away.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->transform()->SetPosition({4, 6, 2});
    // The position is set by hand in place of a real throw; an agent still in charge would pull
    // the body back to the mesh during these steps.
    w.Step(5);
    EXPECT_EQ(agent->transform()->position(), (Vector3{4, 6, 2})) << "a disabled agent leaves the body alone";

    // Landed: find the mesh under the body and hand it back.
    agent->transform()->SetPosition({4, 0.2f, 2});
    NavMeshHit hit;
    // The search reaches 4 units from the body, which is only 0.2 above the floor. The point it
    // finds, and not the body's own position, is what the warp gets.
    ASSERT_TRUE(NavMesh::SamplePosition(agent->transform()->position(), hit, 4, NavMesh::AllAreas));
    // The agent left the mesh when it was disabled, so it is enabled before the warp and takes a
    // destination only after that.
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->Warp(hit.position));
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({-4, 0, 2}));
    EXPECT_TRUE(w.StepUntil([&] { return Near(agent, {-4, 0, 2}); }, 600));
}
