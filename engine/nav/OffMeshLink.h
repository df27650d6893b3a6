// A jump, drop or gap crossing placed in level data: connects the mesh point at its start
// object to the one at its end object (each placed on a floor, within a step's height of
// it), so agents plan paths over it. Agents cross it on their own or, with auto traversal
// off, wait at its start for game code to move them. It follows its ends when they move.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

class OffMeshLink : public Behaviour {
public:
    Ref<GameObject> start;
    Ref<GameObject> end;
    bool biDirectional = true;
    bool activated = true;
    float radius = 0.5f;  // how far across from each end the mesh may lie, units

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(Schema<OffMeshLink>& s);

private:
    friend class Navigation;
    friend struct NavigationAccess;
    unsigned id_ = 0;
    bool builtActivated_ = false;
};

}  // namespace engine
