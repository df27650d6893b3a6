/*
 * Checks how a NavMeshSurface gathers colliders from the scene and turns them into the shared
 * navigation mesh. Boxes are placed first, the surface is added and configured, and the first
 * world step makes it build. The tests then probe points on the mesh, rebuild on demand and remove
 * the surface.
 */
#include <gtest/gtest.h>
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Returns the collider, not the object, so a caller can chain a trigger flag or a Rigidbody onto
// it.
BoxCollider* Box(TestWorld& w, const char* name, Vector3 at, Vector3 size, int layer = 0) {
    GameObject* go = w.Make(name, at);
    go->SetLayer(layer);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
}
// A reach of 0.5 cannot confuse the ledge's top at y = 2 with the floor at y = 0, nor get from a
// box's centre to the mesh beside it.
bool OnMesh(Vector3 p) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, 0.5f, NavMesh::AllAreas);
}
}  // namespace

TEST(NavSurface, BuildsFromTheStaticSolidCollidersOnItsLayersAtStart) {
    TestWorld w;
    constexpr int kFloorLayer = 8, kPropLayer = 9;
    Box(w, "Floor", {0, -0.5f, 0}, {20, 1, 20}, kFloorLayer);
    Box(w, "Ledge", {6, 1, 6}, {4, 2, 4}, kFloorLayer);            // static: raises the mesh
    Box(w, "Prop", {-6, 1, -6}, {4, 2, 4}, kPropLayer);            // another layer: ignored
    Box(w, "Crate", {-6, 1, 6}, {4, 2, 4}, kFloorLayer)->gameObject()->AddComponent<Rigidbody>();  // moves: ignored
    Box(w, "Zone", {6, 1, -6}, {4, 2, 4}, kFloorLayer)->SetTrigger(true);                          // a trigger: ignored
    auto* surface = w.MakeWith<NavMeshSurface>("Level");
    // Has to be set before the step below, which runs the build.
    surface->layerMask = 1 << kFloorLayer;
    w.Step();
    ASSERT_TRUE(Navigation::Get().hasMesh());
    EXPECT_TRUE(OnMesh({0, 0, 0}));
    EXPECT_TRUE(OnMesh({6, 2, 6})) << "on top of the ledge";
    EXPECT_FALSE(OnMesh({6, 0, 6})) << "under the ledge";
    EXPECT_TRUE(OnMesh({-6, 0, -6}));
    EXPECT_TRUE(OnMesh({-6, 0, 6}));
    EXPECT_TRUE(OnMesh({6, 0, -6}));

    // A level tool moves the ledge and rebuilds by name.
    GameObject::Find("Ledge")->transform()->SetPosition({-6, 1, -6});
    EXPECT_TRUE(surface->CallOp("BuildNavMesh"));
    // No step ran after the move, so the rebuild has to read the ledge's current transform.
    EXPECT_TRUE(OnMesh({6, 0, 6}));
    EXPECT_FALSE(OnMesh({-6, 0, -6}));

    // Leaving the level takes its mesh along.
    DestroyImmediate(surface->gameObject());
    EXPECT_FALSE(Navigation::Get().hasMesh());
}

TEST(NavSurface, ALevelWithoutFloorsSaysSo) {
    TestWorld w;
    // Set up before the step so that the warning, which names the surface's object, is caught.
    LogCapture log;
    w.MakeWith<NavMeshSurface>("Empty");
    w.Step();
    EXPECT_FALSE(Navigation::Get().hasMesh());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Empty"));
}
