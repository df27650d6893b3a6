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
