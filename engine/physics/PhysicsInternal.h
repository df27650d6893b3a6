// The physics module's own records for colliders, bodies and joints. Only the physics .cpp
// files include this; nothing the game includes sees Bullet.
//
// Ownership: the physics world owns every Bullet object (shapes, bodies, constraints) in
// these records; a component holds only a pointer to its record, which the world clears
// when it lets the record go. A record never outlives its world.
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
// How many parents lie above t: bodies are kept parents first.
inline int DepthOf(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}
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
    BodyRt* attached = nullptr;      // the Bullet body it moves with (the body itself for a body)
    bool dynamic = false;            // attached to a body that is not kinematic
    bool trigger = false;
    uint32_t layers = 0;             // layer bits of the colliders it holds
    int group = 0;                   // collision group shared by every part, 0 when none or mixed
};

// Kinematic bodies read their next pose from here; Bullet works out their velocity from it.
struct KinematicTarget : public btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct ColliderRt {
    Collider* owner = nullptr;
    // The owner's transform, which stays its object's for life: the sync reads it for every
    // part each step without a trip through the component.
    Transform* transform = nullptr;
    Ref<Collider> ref;
    int id = 0;
    int slot = -1;  // its index in the world's list
    PhysicsImpl* impl = nullptr;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;  // a triangle mesh's data
    std::unique_ptr<btCollisionObject> object;  // own object: static collider or trigger
    PhysObj proxy;
    BodyRt* body = nullptr;  // the Rigidbody it belongs to (what attachedRigidbody answers)
    BodyRt* host = nullptr;  // the body whose Bullet body carries it: body, or what body rides in
    int child = -1;          // its index in the host's compound shape
    int memberSlot = -1;     // its index in body->members
    std::vector<int> pairSlots;  // the contact tracker's pairs it is in, this step
    uint64_t syncedStamp = 0;    // the transform's pose stamp as last pushed to Bullet
    uint64_t chainStamp = 0;     // a compound part: the latest local change between it and its carrier

    bool trigger = false;    // as built
    int layer = 0;
    Transform* parent = nullptr;
    Pose pose;               // as last pushed to Bullet
    Vector3 builtScale{1, 1, 1};
    Vector3 center;          // shape centre from the transform's origin, scale applied
    btTransform inBody = btTransform::getIdentity();  // shape pose in the body's frame
    std::vector<int> triangleMap;  // Bullet's triangle order to the mesh's own
    bool dirty = true;
    bool queued = false;  // in the world's flush queue
    bool warnedEmpty = false;
    bool warnedHull = false;
};

struct BodyRt {
    Rigidbody* owner = nullptr;
    Transform* transform = nullptr;  // the owner's, as for colliders
    Ref<Rigidbody> ref;
    int id = 0;
    int slot = -1;
    int depth = 0;

    std::unique_ptr<btRigidBody> body;
    KinematicTarget motion;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderRt*> solids;  // carried in its shape, by collider id; compound child i is solids[i]
    std::vector<ColliderRt*> triggerList;  // triggers riding on it, each with its own object
    std::vector<ColliderRt*> members;  // every collider that belongs to it, solid or trigger
    PhysObj proxy;

    // A kinematic body under a kinematic body rides in the topmost one's compound instead of
    // being a body of its own in Bullet: a living enemy's animated limbs cost one broadphase
    // entry, not one each. It leaves as soon as it or a body above it stops being kinematic.
    BodyRt* host = nullptr;    // the body it rides in, or null when it is in the world itself
    BodyRt* parentBody = nullptr;  // the nearest enabled body above it
    bool kinematicSeen = false;    // isKinematic as the hosts were last worked out
    bool hostChanged = false;      // during AssignHosts
    int builtGroup = 0;
    uint64_t syncedStamp = 0;  // the transform's pose stamp as last pushed to Bullet
    Pose pose;                 // the transform's world pose as of poseStamp (see PoseOf)
    uint64_t poseStamp = 0;

    bool builtKinematic = false;
    bool compoundAabbDirty = false;  // a child moved this step; bounds are recomputed once
    Pose written;            // the transform's pose as the last step left it
    Transform* parent = nullptr;
    bool shapeDirty = true;
    bool propsDirty = true;
    bool queued = false;  // in the world's flush queue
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
    int slot = -1;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRt* a = nullptr;
    BodyRt* b = nullptr;      // the connected body, or null for the world
    BodyRt* hostB = nullptr;  // the Bullet body the constraint holds for b: b, or what b rides in
    bool dirty = true;
    bool queued = false;  // in the world's flush queue
    bool warned = false;
    bool everBuilt = false;
};

}  // namespace engine
