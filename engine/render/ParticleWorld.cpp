/*
 * Forwards gravity and sweep queries to Physics and repacks a hit into the plain form the particle
 * code uses.
 */
#include "engine/render/ParticleWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

Vector3 ParticleWorld::Gravity() { return Physics::gravity; }

bool ParticleWorld::Cast(Vector3 from, Vector3 to, float radius, int layerMask, Hit& hit) {
    Vector3 d = to - from;
    float length = d.magnitude();
    // A step this short has no usable direction, and a zero length would be divided by below.
    if (length <= 1e-6f) return false;
    RaycastHit h;
    // Particles bounce off solid things only; a trigger volume is not a surface.
    bool found = radius > 0 ? Physics::SphereCast(from, radius, d / length, h, length, layerMask, QueryTriggerInteraction::Ignore)
                            : Physics::Raycast(from, d / length, h, length, layerMask, QueryTriggerInteraction::Ignore);
    // On a miss hit keeps its old contents; it is filled only past this point.
    if (!found || !h.collider) return false;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.collider = Ref<Component>(h.collider.get());
    hit.object = Ref<GameObject>(h.collider->gameObject());
    return true;
}

}  // namespace engine
