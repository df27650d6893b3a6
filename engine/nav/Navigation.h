// The navigation module: owns the run-time navigation mesh (tiled, with a tile cache so
// obstacles carve it), the crowd the agents walk in, and the obstacles and off-mesh links.
// Surfaces build it from the scene; tests and tools build it from triangles. Each frame,
// after routines and delayed calls, it carves for moved obstacles and steps the agents.
#pragma once
#include <memory>
#include <string>
#include "engine/nav/NavMesh.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Registry.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
class OffMeshLink;

class Navigation : public Module {
public:
    Navigation();
    ~Navigation() override;
    static Navigation& Get();  // of the current engine

    ModuleOrder order() const override { return ModuleOrder::Navigation; }
    void AfterUpdate() override;

    // Replaces the mesh with one built from these triangles. False, with the reason
    // logged, when nothing walkable comes of it; the old mesh is then gone too.
    bool Build(const NavMeshTriangles& geometry, const NavMeshBuildSettings& settings = {});
    // Rebuilds from the same input as the last build (obstacles and links re-read).
    bool Rebuild();
    void Clear();
    bool hasMesh() const;
    const NavMeshBuildSettings& settings() const;
    double lastBuildSeconds() const;  // wall time of the last build
    int tileCount() const;
    int buildCount() const;  // successful builds so far; tells a surface whether the mesh is still its own

    // Steps the crowd by dt; AfterUpdate calls it with the frame's scaled time.
    void Step(float dt);

    // For the components.
    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    void Register(NavMeshObstacle& o);
    void Unregister(NavMeshObstacle& o);
    void Register(OffMeshLink& l);
    void Unregister(OffMeshLink& l);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
