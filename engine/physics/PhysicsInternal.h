// The physics module's own records for colliders, bodies and joints, and the Bullet world
// they live in. Only the physics .cpp files include this; nothing the game includes sees
// Bullet.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joints.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};
Pose WorldPose(const Transform& t);
bool NearlySamePose(const Pose& a, const Pose& b);
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }

// A collider's shape with its transform's scale worked in: what Bullet is given, what
// bounds, closest points and triangles are measured on.
struct ScaledShape {
    ColliderShape kind = ColliderShape::Box;
    Vector3 center;        // offset from the transform's origin, in its rotated frame
    Vector3 halfExtents;   // box
    float radius = 0;      // sphere, capsule
    float height = 0;      // capsule, tip to tip
    int axis = 1;          // capsule
    bool convex = false;   // mesh
    const MeshCollider* mesh = nullptr;
    Vector3 scale{1, 1, 1};
};
ScaledShape ScaleShape(const Collider& c, Vector3 scale);
Vector3 ClosestPointOn(const ScaledShape& s, const Pose& pose, Vector3 p);

struct BodyRt;
struct ColliderRt;
struct JointRt;
struct PhysicsImpl;

// What a Bullet object's user pointer leads to.
struct PhysObj {
    BodyRt* body = nullptr;          // the object is this Rigidbody's body
    ColliderRt* collider = nullptr;  // the object is this collider's own (static or trigger)
    BodyRt* attached = nullptr;      // the body it moves with (the body itself for a body)
    bool dynamic = false;            // attached to a body that is not kinematic
    bool trigger = false;
    uint32_t layers = 0;             // layer bits of the colliders it holds
};

// Kinematic bodies read their next pose from here; Bullet works out their velocity from it.
struct KinematicTarget : public btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct ColliderRt {
    Collider* owner = nullptr;
    Ref<Collider> ref;
    int id = 0;
    PhysicsImpl* impl = nullptr;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;  // a triangle mesh's data
    std::unique_ptr<btCollisionObject> object;  // own object: static collider or trigger
    PhysObj proxy;
    BodyRt* body = nullptr;  // the body it moves with
    int child = -1;          // its index in the body's compound shape

    bool trigger = false;    // as built
    int layer = 0;
    Transform* parent = nullptr;
    Pose pose;               // as last pushed to Bullet
    Vector3 builtScale{1, 1, 1};
    Vector3 center;          // shape centre from the transform's origin, scale applied
    btTransform inBody = btTransform::getIdentity();  // shape pose in the body's frame
    std::vector<int> triangleMap;  // Bullet's triangle order to the mesh's own
    bool dirty = true;
    bool warnedEmpty = false;
    bool warnedHull = false;
};

struct BodyRt {
    Rigidbody* owner = nullptr;
    Ref<Rigidbody> ref;
    int id = 0;
    int depth = 0;

    std::unique_ptr<btRigidBody> body;
    KinematicTarget motion;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderRt*> solids;  // by collider id; compound child i is solids[i]
    std::vector<ColliderRt*> triggerList;  // triggers riding on it, each with its own object
    PhysObj proxy;

    bool builtKinematic = false;
    Pose written;            // the transform's pose as the last step left it
    Transform* parent = nullptr;
    bool shapeDirty = true;
    bool propsDirty = true;
    bool inWorld = false;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    Vector3 preStepVelocity;
};

struct JointRt {
    Joint* owner = nullptr;
    Ref<Joint> ref;
    int id = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRt* a = nullptr;
    BodyRt* b = nullptr;
    bool dirty = true;
    bool warned = false;
    bool everBuilt = false;
};

}  // namespace engine
