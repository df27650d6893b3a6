// The scene-wide physics calls: ray, sphere and box casts, overlaps, the layer collision
// matrix and gravity. Movement, weapons, enemies and volumes call these; they act on the
// current engine's physics world.
//
// Queries see the physics scene as the last fixed step left it, plus every collider added,
// enabled, disabled or resized since (those apply at once). Transforms moved by hand since
// the last step are picked up by the next step, or at once after SyncTransforms() or with
// autoSyncTransforms set.
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// Whether a query meets trigger colliders. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Ref<Collider> collider;
    Ref<Transform> transform;   // the collider's transform
    Ref<Rigidbody> rigidbody;   // the body the collider belongs to, if any
    int triangleIndex = -1;     // the triangle of a mesh collider that was hit

    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~0;

    static inline Vector3 gravity{0, -9.81f, 0};
    static inline bool queriesHitTriggers = true;
    static inline bool autoSyncTransforms = false;

    using QTI = QueryTriggerInteraction;

    // Rays. A ray that starts inside a convex collider does not hit it.
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                        QTI q = QTI::UseGlobal);
    // Every collider the ray meets (its nearest hit on each), nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                              int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    // As RaycastAll into a caller's buffer: the nearest results.size() hits; returns the count.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                               int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static bool Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                         QTI q = QTI::UseGlobal);

    // Sphere sweeps. The single cast skips colliders the sphere already overlaps at its start;
    // the All and NonAlloc forms report those first, at distance 0, with the normal against
    // the sweep and the point on the collider nearest the start centre.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                           QTI q = QTI::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = kInfinity,
                           int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, float maxDistance = kInfinity,
                           int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                                                 QTI q = QTI::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                                 int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static int SphereCastNonAlloc(const Ray& ray, float radius, std::span<RaycastHit> results,
                                  float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                                  QTI q = QTI::UseGlobal);

    // Box sweep; like SphereCast it skips colliders the box overlaps at its start.
    static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                        Quaternion orientation = Quaternion::identity(), float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);
    static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction,
                        Quaternion orientation = Quaternion::identity(), float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers, QTI q = QTI::UseGlobal);

    // Overlaps, in the order the colliders were made. The NonAlloc forms fill the caller's
    // buffer and return how many they wrote; colliders beyond its size are left out.
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = AllLayers,
                                                QTI q = QTI::UseGlobal);
    static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                     int layerMask = AllLayers, QTI q = QTI::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::identity(),
                                             int layerMask = AllLayers, QTI q = QTI::UseGlobal);
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                  Quaternion orientation = Quaternion::identity(), int layerMask = AllLayers,
                                  QTI q = QTI::UseGlobal);
    static bool CheckSphere(Vector3 position, float radius, int layerMask = DefaultRaycastLayers,
                            QTI q = QTI::UseGlobal);

    // The point of collider, placed at position and rotation, nearest to point.
    static Vector3 ClosestPoint(Vector3 point, const Collider& collider, Vector3 position, Quaternion rotation);

    // The collision matrix. Changes act from the next step on, and contacts between the two
    // layers end (with their exit events) in that step.
    // The broadphase refuses what the matrix refuses, so refused pairs cost nothing; a pair
    // switched back on is looked for again at once and enters in the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // The whole matrix, row i holding the layers layer i meets (a pair meets only when both
    // rows say so). Every physics world made from now on starts from it, and the current one
    // takes it at once.
    static void SetLayerCollisionMatrix(const std::array<uint32_t, 32>& rows);
    static const std::array<uint32_t, 32>& LayerCollisionMatrix();
    static void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider& a, const Collider& b);

    // Pushes every transform moved since the last step into the physics scene now.
    static void SyncTransforms();

    // Enabled solid colliders with no rigid body, on the given layers, in the order they were
    // made. The navigation mesh is built from these.
    static std::vector<Collider*> StaticColliders(int layerMask = AllLayers);
};

}  // namespace engine
