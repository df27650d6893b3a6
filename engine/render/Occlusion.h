// Precomputed visibility helpers a level may carry: portals that doors open and shut,
// and the culling volumes that a level may remove at run time. We draw everything, so
// these hold state only.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class OcclusionPortal : public Behaviour {
public:
    bool open = true;
    static void Describe(Schema<OcclusionPortal>& s);
};

class OcclusionArea : public Behaviour {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    static void Describe(Schema<OcclusionArea>& s);
};

}  // namespace engine
