// NavMeshSurface: gathers the scene's static geometry on its layers and builds the mesh.
#include "engine/nav/NavMeshSurface.h"
#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"

namespace engine {

void NavMeshSurface::Describe(Schema<NavMeshSurface>& s) {
    s.field("layerMask", &NavMeshSurface::layerMask)
        .field("buildOnStart", &NavMeshSurface::buildOnStart)
        .field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("agentClimb", &NavMeshSurface::agentClimb)
        .field("agentSlope", &NavMeshSurface::agentSlope)
        .op("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}
ENGINE_REGISTER(NavMeshSurface);

void NavMeshSurface::Start() {
    if (buildOnStart) BuildNavMesh();
}

void NavMeshSurface::OnDestroy() {
    Navigation* nav = Engine::current().FindModule<Navigation>();
    if (nav && builtAs_ != 0 && nav->buildCount() == builtAs_) nav->Clear();
}

// Solid colliders without a body, on the chosen layers, are the level's floors and walls.
static void CollectStaticGeometry(LayerMask layers, NavMeshTriangles& out) {
    for (Collider* c : FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        if (!layers.Contains(c->gameObject()->layer())) continue;
        // The collider winds its front faces the way the mesh builder reads an upward face.
        c->AppendWorldTriangles(out.vertices, out.indices);
    }
}

bool NavMeshSurface::BuildNavMesh() {
    NavMeshTriangles geometry;
    int mask = 0;
    for (NavMeshSurface* s : FindObjectsOfType<NavMeshSurface>())
        if (s->isActiveAndEnabled()) mask |= s->layerMask.value;
    CollectStaticGeometry(mask, geometry);
    NavMeshBuildSettings settings;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.agentClimb = agentClimb;
    settings.agentSlope = agentSlope;
    Navigation& nav = Navigation::Get();
    bool ok = nav.Build(geometry, settings);
    builtAs_ = ok ? nav.buildCount() : 0;
    if (!ok) Log::Warning("NavMeshSurface on \"" + gameObject()->name() + "\": no navigation mesh was built");
    return ok;
}

}  // namespace engine
