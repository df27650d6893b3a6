// The physics world's inside: the Bullet world and the records of every collider, body and
// joint in it. Its work is split by concern: PhysicsFilters.cpp decides which pairs may
// meet, PhysicsBuild.cpp makes and drops Bullet objects, PhysicsSync.cpp moves them with
// their transforms, ContactTracker turns overlapping pairs into events, PhysicsQueries.cpp
// answers casts and overlaps. Only the physics .cpp files include this.
#pragma once
#include <memory>
#include <unordered_set>
#include <vector>
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

struct PhysicsImpl;

struct Dispatcher : public btCollisionDispatcher {
    PhysicsImpl* impl;
    Dispatcher(btCollisionConfiguration* c, PhysicsImpl* i) : btCollisionDispatcher(c), impl(i) {}
};

// Refuses pairs before Bullet makes them: the layer matrix, collision groups, parts of one
// body, and pairs where nothing could move. What it refused is found again by refreshing
// an object's broadphase entry when a rule switches back on.
struct BroadphaseFilter : public btOverlapFilterCallback {
    PhysicsImpl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct HitRec {
    ColliderRt* c = nullptr;
    float distance = 0;
    Vector3 point, normal;
    int triangle = -1;
};

struct PhysicsImpl {
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config, this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    BroadphaseFilter filter;
    ContactTracker contacts{*this};

    std::vector<std::unique_ptr<ColliderRt>> colliders;  // in the order they registered
    std::vector<std::unique_ptr<BodyRt>> bodies;         // parents before children
    std::vector<std::unique_ptr<JointRt>> joints;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> retiredMeshes;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
    bool dirty = false;
    // What the next flush must build: only records changed since the last one, so a shot
    // spawned in a crowded room does not make the flush walk every body and collider.
    std::vector<ColliderRt*> colliderQueue;
    std::vector<BodyRt*> bodyQueue;
    std::vector<JointRt*> jointQueue;
    // Bodies added with nothing below them: their parent chains are found at the next host
    // assignment, once the bodies above have been built.
    std::vector<BodyRt*> parentsToFind;
    // SortBodies' working lists, kept to spare the allocations of a sort per body added.
    std::vector<std::unique_ptr<BodyRt>> sortedScratch, displacedScratch;
    void MarkCollider(ColliderRt& c) {
        c.dirty = dirty = true;
        if (!c.queued) c.queued = true, colliderQueue.push_back(&c);
    }
    // A body to look at again: to create, to put back in the world, or with what it marks.
    void MarkBody(BodyRt& b) {
        dirty = true;
        if (!b.queued) b.queued = true, bodyQueue.push_back(&b);
    }
    void MarkShape(BodyRt& b) { b.shapeDirty = true, MarkBody(b); }
    void MarkProps(BodyRt& b) { b.propsDirty = true, MarkBody(b); }
    void MarkJoint(JointRt& j) {
        j.dirty = dirty = true;
        if (!j.queued) j.queued = true, jointQueue.push_back(&j);
    }
    // A record going away leaves the queues.
    void Unqueue(ColliderRt& c) { if (c.queued) std::erase(colliderQueue, &c), c.queued = false; }
    void Unqueue(BodyRt& b) { if (b.queued) std::erase(bodyQueue, &b), b.queued = false; }
    void Unqueue(JointRt& j) { if (j.queued) std::erase(jointQueue, &j), j.queued = false; }
    bool bodiesUnsorted = false;
    bool hostsDirty = false;    // which bodies ride in which must be worked out again
    bool parentsDirty = false;  // and which body lies above which

    uint64_t seenLayerEpoch = 0;  // GameObject::layerEpoch() as UpdateLayers last saw it
    uint32_t matrix[32];
    std::unordered_set<uint64_t> ignoredPairs;
    Vector3 appliedGravity{NAN, NAN, NAN};

    std::vector<HitRec> hitScratch;
    std::vector<ColliderRt*> overlapScratch, startScratch;

    PhysicsImpl();
    ~PhysicsImpl();

    // ---- filters (PhysicsFilters.cpp)
    uint32_t CollidesWith(uint32_t layers) const;
    bool ObjectsMayCollide(const btCollisionObject* o0, const btCollisionObject* o1) const;
    bool CollidersMayCollide(const ColliderRt& a, const ColliderRt& b) const;
    // Drops the contact state of every pair the filters now refuse, so they end this step.
    void PurgeFilteredPairs();
    // Makes Bullet look again for the pairs of o that the broadphase refused before.
    void RefreshBroadphase(btCollisionObject& o);
    // The same for every object holding a collider on one of the layers.
    void RefreshLayers(uint32_t layers);
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

    // ---- lookup
    ColliderRt* Resolve(const btCollisionObject* o, int index) const;
    // The Bullet object a collider's shape lives in, or null while it is not built.
    btCollisionObject* ObjectOf(const ColliderRt& c) const;

    // ---- building (PhysicsBuild.cpp)
    void Flush();
    void Retire(ColliderRt& c);
    void Detach(ColliderRt& c);
    void WakeAround(const btCollisionObject& o);
    BodyRt* FindBodyFor(const Collider& c) const;
    // The enabled body on go, if it is in this world.
    static BodyRt* BodyOn(const GameObject& go);
    void BuildCollider(ColliderRt& rt);
    void CreateBody(BodyRt& b);
    void AssignHosts();
    void RemoveBodyFromWorld(BodyRt& b);
    void RebuildBodyShape(BodyRt& b);
    void ApplyGravity(BodyRt& b);
    void ApplyProps(BodyRt& b);
    void RemoveConstraint(JointRt& j);
    void BuildJoint(JointRt& j);
    void SortBodies();
    // A collider's shape pose in its host body's frame. The host's world pose is worked out
    // once per move of its transform, not once per part.
    btTransform InBody(BodyRt& host, const Pose& colliderPose, Vector3 center);
    static const Pose& PoseOf(BodyRt& b);

    // ---- sync (PhysicsSync.cpp)
    void MoveObject(btCollisionObject& o, const btTransform& t);
    // Pushes transforms moved by hand (and MovePosition targets) into Bullet.
    void SyncTransforms();
    // After a step: the bodies' poses go to their transforms, parents before children.
    void WriteBack();
    // Colliders whose object changed layer take the new one, in filters and queries alike.
    void UpdateLayers();

    // ---- queries (PhysicsQueries.cpp)
    void PrepareQuery();
    static bool HitsTriggers(QueryTriggerInteraction q);
    int TriangleOf(const ColliderRt* c, int index) const;
    bool Ray(Vector3 origin, Vector3 dir, float maxDistance, int mask, QueryTriggerInteraction q, HitRec* best,
             std::vector<HitRec>* hits);
    void Overlap(btCollisionShape& shape, const btTransform& pose, int mask, bool triggers,
                 std::vector<ColliderRt*>& out);
    bool Sweep(btConvexShape& shape, Vector3 start, Quaternion rot, Vector3 dir, float maxDistance, int mask,
               QueryTriggerInteraction q, HitRec* best, std::vector<HitRec>* all);
};

uint64_t PairKey(int a, int b);
inline PhysObj* ObjOf(const btCollisionObject* o) {
    return o ? static_cast<PhysObj*>(o->getUserPointer()) : nullptr;
}
inline btTransform ShapeWorld(const Pose& p, Vector3 center) {
    return btTransform(ToBt(p.rotation), ToBt(p.position + p.rotation * center));
}

}  // namespace engine
