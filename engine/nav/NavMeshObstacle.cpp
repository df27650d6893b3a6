/*
 * Ties an obstacle's life to the navigation module: enabling registers it, while disabling or
 * destroying it unregisters it if the module can still be found. The cutting itself is left to the
 * module.
 */
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/Navigation.h"

namespace engine {

void NavMeshObstacle::Describe(Schema<NavMeshObstacle>& s) {
    s.field("shape", &NavMeshObstacle::shape)
        .field("center", &NavMeshObstacle::center)
        .field("size", &NavMeshObstacle::size)
        .field("radius", &NavMeshObstacle::radius)
        .field("height", &NavMeshObstacle::height);
}
ENGINE_REGISTER(NavMeshObstacle);

void NavMeshObstacle::OnEnable() { Navigation::Get().Register(*this); }

void NavMeshObstacle::OnDisable() {
    if (auto* n = Engine::current().FindModule<Navigation>()) n->Unregister(*this);
}

void NavMeshObstacle::OnDestroy() {
    if (auto* n = Engine::current().FindModule<Navigation>()) n->Unregister(*this);
}

}  // namespace engine
