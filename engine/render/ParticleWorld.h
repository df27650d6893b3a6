// What particles need from the physics world: gravity and a swept test of a small sphere.
// Kept apart so the particle code reads the same whatever answers the query.
#pragma once
#include "engine/core/Vector.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class GameObject;

struct ParticleWorld {
    struct Hit {
        Vector3 point;
        Vector3 normal;
        Ref<Component> collider;
        Ref<GameObject> object;
    };
    static Vector3 Gravity();
    // The first solid (non-trigger) surface a sphere of radius meets moving from to to.
    static bool Cast(Vector3 from, Vector3 to, float radius, int layerMask, Hit& hit);
};

}  // namespace engine
