// Marks a level as having a navigation mesh: at start it builds the navigation module's
// mesh from the static colliders on its layers, and rebuilds it on request (level tools
// that move walls call Rebuild). The mesh goes with the level: destroying the surface that
// built it clears it, so the next level's agents never stand on the last level's floors.
#pragma once
#include "engine/nav/NavMesh.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Schema.h"

namespace engine {

class NavMeshSurface : public Behaviour {
public:
    LayerMask layerMask = -1;
    bool buildOnStart = true;
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float agentClimb = 0.75f;
    float agentSlope = 45;

    void Start() override;
    void OnDestroy() override;

    // Rebuilds the mesh from every enabled surface of the scene; false when nothing walkable is found.
    bool BuildNavMesh();

    static void Describe(Schema<NavMeshSurface>& s);

private:
    int builtAs_ = 0;  // the navigation module's build count right after this surface built
};

}  // namespace engine
