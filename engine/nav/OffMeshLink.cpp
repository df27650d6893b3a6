/*
 * Ties a link's enabled state to the navigation module: enabling registers the link, while
 * disabling and destroying both unregister it, and do nothing when the current engine has no
 * Navigation module to find.
 */
#include "engine/nav/OffMeshLink.h"
#include "engine/nav/Navigation.h"

namespace engine {

void OffMeshLink::Describe(Schema<OffMeshLink>& s) {
    s.field("start", &OffMeshLink::start)
        .field("end", &OffMeshLink::end)
        .field("biDirectional", &OffMeshLink::biDirectional)
        .field("activated", &OffMeshLink::activated)
        .field("radius", &OffMeshLink::radius);
}
ENGINE_REGISTER(OffMeshLink);

void OffMeshLink::OnEnable() { Navigation::Get().Register(*this); }

void OffMeshLink::OnDisable() {
    if (auto* n = Engine::current().FindModule<Navigation>()) n->Unregister(*this);
}

void OffMeshLink::OnDestroy() {
    if (auto* n = Engine::current().FindModule<Navigation>()) n->Unregister(*this);
}

}  // namespace engine
