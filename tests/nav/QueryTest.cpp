/*
 * Checks the static mesh queries (nearest point, closest edge, path and raycast) against floors
 * whose answers can be worked out by hand. Each test makes its own TestWorld and, except where a
 * missing mesh is the point, builds the mesh before asking. Results come back through a NavMeshHit
 * or NavMeshPath as well as the return value, and the tests check that both agree.
 */
#include <gtest/gtest.h>
#include "NavTestSupport.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

// The floor's mesh stops about one agent radius inside the floor's edges at +-10.
constexpr float kMeshEdge = 9.4f;
// Absorbs the roughness of kMeshEdge, which is only about where the mesh ends.
constexpr float kTolerance = 0.3f;

// One query and its answer; expected is read only when found is true.
struct SampleCase {
    const char* name;
    Vector3 source;
    float maxDistance;
    bool found;
    Vector3 expected;
};

TEST(NavQueries, SamplePositionFindsTheNearestMeshPointWithinTheRadius) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    const SampleCase cases[] = {
        {"above the floor, in reach", {2, 3, 1}, 4, true, {2, 0, 1}},
        {"above the floor, out of reach", {2, 3, 1}, 2, false, {}},
        {"beside the floor, in reach", {12, 0, 0}, 4, true, {kMeshEdge, 0, 0}},
        {"beside the floor, out of reach", {14, 0, 0}, 4, false, {}},
    };
    for (const SampleCase& c : cases) {
        NavMeshHit hit;
        // The radius decides each case: the floor is 3 below {2, 3, 1}, so 4 reaches it and 2 does
        // not. From x = 12 the mesh edge is 2.6 away, from x = 14 it is 4.6.
        EXPECT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance, NavMesh::AllAreas), c.found) << c.name;
        EXPECT_EQ(hit.hit, c.found) << c.name;
        if (!c.found) continue;
        EXPECT_LT(Vector3::Distance(hit.position, c.expected), kTolerance) << c.name;
        // Tighter than kTolerance because both sides come from the query's own answer, not from
        // the estimated edge.
        EXPECT_NEAR(hit.distance, Vector3::Distance(c.source, hit.position), 1e-3f) << c.name;
        EXPECT_EQ(hit.mask, 1 << NavMesh::kWalkableArea) << c.name;
    }
}

TEST(NavQueries, ClosestEdgeIsTheNearestBoundaryOfTheMesh) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    NavMeshHit hit;
    // The +x edge is about 1.4 away and the next nearest, at +z, about 7.4, so the answer is
    // unambiguous.
    ASSERT_TRUE(NavMesh::FindClosestEdge({8, 0, 2}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, kMeshEdge, kTolerance);
    EXPECT_NEAR(hit.position.z, 2, kTolerance);
    EXPECT_NEAR(hit.distance, kMeshEdge - 8, kTolerance);
    EXPECT_NEAR(hit.normal.x, -1, 0.05f) << "the normal points back into the mesh";

    // From off the mesh: the edge point nearest to it.
    ASSERT_TRUE(NavMesh::FindClosestEdge({0, 0, 13}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.z, kMeshEdge, kTolerance);
    EXPECT_NEAR(hit.distance, 0, kTolerance);
}

TEST(NavQueries, PathAndRaycastGoAroundTheWall) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::FloorWithWall()));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, end and at least one bend, since the straight line is blocked.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(Vector3::Distance(path.corners.front(), {0, 0, -5}), kTolerance);
    EXPECT_LT(Vector3::Distance(path.corners.back(), {0, 0, 5}), kTolerance);
    bool aroundTheEnd = false;
    for (Vector3 c : path.corners) aroundTheEnd = aroundTheEnd || std::fabs(c.x) > 6;
    EXPECT_TRUE(aroundTheEnd);

    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, hit, NavMesh::AllAreas)) << "the wall stops the walk";
    // The wall's near face is at z = -0.5 and the mesh keeps 0.6 off it, the same margin as 10 -
    // 9.4 at the floor's edge.
    EXPECT_NEAR(hit.position.z, -1.1f, kTolerance);
    EXPECT_NEAR(hit.normal.z, -1, 0.05f);
    EXPECT_FALSE(NavMesh::Raycast({-8, 0, -5}, {-8, 0, 5}, hit, NavMesh::AllAreas)) << "past the wall's end";
    // A ray that meets nothing still fills in the position, with its target.
    EXPECT_LT(Vector3::Distance(hit.position, {-8, 0, 5}), kTolerance);
}

TEST(NavQueries, NoMeshOrNoWalkableGeometryAnswersNothing) {
    TestWorld w;
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 10, NavMesh::AllAreas));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);

    LogCapture log;
    NavMeshTriangles wallOnly;
    wallOnly.AddTriangle({0, 0, 0}, {0, 3, 0}, {0, 3, 3});  // upright: nothing to stand on
    EXPECT_FALSE(Navigation::Get().Build(wallOnly));
    EXPECT_FALSE(Navigation::Get().hasMesh());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "nothing walkable"));

    NavMeshTriangles broken;
    broken.vertices = {{0, 0, 0}, {1, 0, 0}};
    // Two vertices allow only indices 0 and 1. Bad data is logged as an error naming the index,
    // while a level with no floor gets only a warning.
    broken.indices = {0, 1, 7};
    EXPECT_FALSE(Navigation::Get().Build(broken));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "vertex 7"));
}

TEST(NavQueries, AreaMaskWithoutTheWalkableAreaFindsNothing) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    NavMeshHit hit;
    // The floor is 1 below and the radius is 4, so only the mask can cause this miss; the next
    // query is the same with the walkable bit.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 1, 0}, hit, 4, 1 << NavMesh::kJumpArea));
    EXPECT_TRUE(NavMesh::SamplePosition({0, 1, 0}, hit, 4, 1 << NavMesh::kWalkableArea));
}
