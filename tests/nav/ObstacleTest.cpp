/*
 * Checks that obstacles cut holes in a built navigation mesh and that agents and queries respect
 * those holes. Each test makes a TestWorld, builds a mesh from boxes, adds obstacles and steps the
 * world so that they carve, and then queries the mesh through the static NavMesh calls. The mesh
 * is shared state behind Navigation::Get(), so it has to be built before any path, agent or sample
 * is asked for.
 */
#include <gtest/gtest.h>
#include "NavTestSupport.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Both ends lie on x = 0, in different rooms, so the status is complete only while the doorway is
// open. The bool result is dropped because complete and partial are told apart by the status.
NavMeshPathStatus PathThroughDoorway() {
    NavMeshPath path;
    NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::AllAreas, path);
    return path.status;
}
}  // namespace

TEST(NavObstacles, ADoorObstacleClosesTheCorridorWhileEnabledAndOpensItAgain) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::TwoRoomsWithDoorway()));
    ASSERT_EQ(PathThroughDoorway(), NavMeshPathStatus::PathComplete);

    GameObject* door = w.Make("Door", {0, 1.5f, 0});
    auto* obstacle = door->AddComponent<NavMeshObstacle>();
    // Centred on x = 0, a width of 3 spans -1.5 to 1.5, exactly the doorway.
    obstacle->size = {3, 3, 1};
    w.Step();
    EXPECT_TRUE(obstacle->carving());
    EXPECT_EQ(PathThroughDoorway(), NavMeshPathStatus::PathPartial);

    obstacle->SetEnabled(false);
    EXPECT_FALSE(obstacle->carving());
    EXPECT_EQ(PathThroughDoorway(), NavMeshPathStatus::PathComplete);

    // Re-enabled somewhere else, it cuts where it now stands.
    door->transform()->SetPosition({6, 1.5f, 5});
    obstacle->SetEnabled(true);
    // No step has run since re-enabling, and the obstacle now covers x 4.5 to 7.5 in the far room,
    // clear of the route.
    EXPECT_EQ(PathThroughDoorway(), NavMeshPathStatus::PathComplete);
    door->transform()->SetPosition({0, 1.5f, 0});
    w.Step();
    EXPECT_EQ(PathThroughDoorway(), NavMeshPathStatus::PathPartial) << "moving it re-cuts the mesh";

    Destroy(door);
    w.Step();
    EXPECT_EQ(PathThroughDoorway(), NavMeshPathStatus::PathComplete);
}

TEST(NavObstacles, AnAgentWaitsAtAClosedDoorAndWalksThroughOnceItOpens) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::TwoRoomsWithDoorway()));
    auto* obstacle = w.MakeWith<NavMeshObstacle>("Door", {0, 1.5f, 0});
    obstacle->size = {3, 3, 1};
    auto* agent = w.MakeWith<NavMeshAgent>("Walker", {0, 0, -5});
    agent->speed = 6;
    w.Step();
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    // At speed 6, four seconds would cover 24 units, well over the 10-unit trip, so only the door
    // can explain stopping short.
    w.StepSeconds(4);
    EXPECT_LT(agent->transform()->position().z, -0.5f) << "the closed doorway holds it on its side";

    obstacle->SetEnabled(false);
    // The destination is given again after opening, so the test does not rely on a waiting agent
    // finding the new route by itself.
    agent->SetDestination({0, 0, 5});
    EXPECT_TRUE(w.StepUntil([&] { return Vector3::Distance(agent->transform()->position(), {0, 0, 5}) < 0.3f; }, 600));
}

TEST(NavObstacles, CapsuleAndRotatedBoxCutTheirOwnFootprint) {
    TestWorld w;
    ASSERT_TRUE(Navigation::Get().Build(navtest::Floor()));
    auto* pillar = w.MakeWith<NavMeshObstacle>("Pillar", {-5, 1, 0});
    pillar->shape = NavMeshObstacleShape::Capsule;
    pillar->radius = 1;
    pillar->height = 2;
    // A long plank turned 45 degrees about the vertical axis.
    GameObject* plank = w.Make("Plank", {5, 1, 0});
    plank->transform()->SetRotation(Quaternion::Euler(0, 45, 0));
    plank->AddComponent<NavMeshObstacle>()->size = {8, 2, 1};
    w.Step();
    NavMeshHit hit;
    struct Probe {
        Vector3 at;
        bool onMesh;
    } probes[] = {
        {{-5, 0, 0}, false},  {{-5, 0, 2.5f}, true},   // inside and beside the pillar
        {{7, 0, 2}, false},   {{7, 0, -2}, true},      // along the plank's length, and across it
        {{3, 0, -2}, false},  {{3, 0, 2}, true},
    };
    for (const Probe& p : probes) {
        bool found = NavMesh::SamplePosition(p.at, hit, 0.3f, NavMesh::AllAreas);
        EXPECT_EQ(found, p.onMesh) << p.at.x << ", " << p.at.z;
    }
}
