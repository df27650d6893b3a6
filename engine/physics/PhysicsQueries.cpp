// The scene queries behind Physics: rays, sphere and box sweeps, overlaps, and the
// closest point on a hull. They see the world as the last step left it plus every
// collider change since (see Physics.h).
#include "engine/physics/PhysicsImpl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace engine {

// Answers the static Physics queries by running rays, shape sweeps and contact tests against the
// Bullet world. An entry point fetches the current world, brings it up to date through
// PrepareQuery, and hands Bullet a callback that filters objects by layer and trigger state, then
// turns Bullet's object and index back into a ColliderRt. What passes is gathered as HitRec or
// ColliderRt records, put in a fixed order and converted to the public types. The gathering uses
// scratch lists on the world (hitScratch, overlapScratch, startScratch) that the next query
// overwrites, so results are copied out before returning.
PhysicsImpl* CurrentPhysics();  // PhysicsWorld.cpp

namespace {
// "Unlimited" rays and sweeps reach this far (metres): past every level, including rooms
// parked far away as templates.
constexpr float kFarQuery = 100000.0f;
// Overlap queries accept shapes touching within this (metres).
constexpr float kOverlapSlop = 1e-4f;

// Before any shape is tested: an object none of whose colliders is on the mask costs a
// query nothing, whatever its shape.
bool QueryObjectOk(const btCollisionObject* o, bool triggers, int mask) {
    // The test is coarse, because layers holds the bits of all the colliders in the object. A body
    // with parts on layers 2 and 5 has bits 4 | 32 = 36, so a mask of 32 lets it through, and
    // Accept must still turn away the part on layer 2.
    PhysObj* p = ObjOf(o);
    if (!p) return false;
    if ((p->layers & static_cast<uint32_t>(mask)) == 0) return false;
    if (p->trigger && !triggers) return false;
    // A body with no solid parts has nothing to hit; its triggers are objects of their own and are
    // tested separately.
    if (p->body && p->body->solids.empty()) return false;
    return true;
}

// The exact test for one collider, made after the object passed QueryObjectOk. The layer is read
// live from the game object, while the coarse test uses the stored bits, so the two agree only
// once PrepareQuery has refreshed those bits.
bool Accept(const ColliderRt* c, int mask, bool triggers) {
    if (!c || !c->shape) return false;
    if (c->trigger && !triggers) return false;
    int layer = c->owner->gameObject()->layer();
    return (mask & (1 << layer)) != 0;
}

// Holds the list to one entry per collider, since a cast can meet the same one at several
// triangles. Hits on one collider at 7 and then 4 leave the entry at 4; at equal distances the
// first one met stays.
void Keep(std::vector<HitRec>& hits, const HitRec& h) {
    for (HitRec& x : hits)
        if (x.c == h.c) {
            if (h.distance < x.distance) x = h;
            return;
        }
    hits.push_back(h);
}

// Nearest first. Equal distances fall back to the collider id, so the order does not depend on the
// order in which Bullet met them.
void SortHits(std::vector<HitRec>& hits) {
    std::sort(hits.begin(), hits.end(), [](const HitRec& x, const HitRec& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.c->id < y.c->id;
    });
}

// What a ray or a sweep keeps of what it meets: every collider (its nearest hit) or only
// the nearest hit of all.
struct HitKeeper {
    std::vector<HitRec>* all = nullptr;  // null: nearest only
    HitRec best;
    bool found = false;

    // With nearest-only keeping, a hit must be strictly closer than the one held: after one at
    // 0.4, both 0.6 and another 0.4 are dropped. Until something is found nothing counts as
    // behind, so a hit at the very end of the cast, fraction 1, still gets in.
    bool Behind(btScalar fraction, btScalar closest) const { return !all && found && fraction >= closest; }
    // Keeps h, met at fraction along the cast; returns the fraction the cast goes on to.
    btScalar Take(const HitRec& h, btScalar fraction, btScalar& closest) {
        // Leaving closest as it was keeps the cast at full length, so colliders beyond this hit
        // are still reported.
        if (all) {
            Keep(*all, h);
            return closest;
        }
        best = h;
        found = true;
        // closest is the callback's own m_closestHitFraction, taken by reference. Lowering it lets
        // Bullet pass over whatever lies farther along the cast.
        closest = fraction;
        return closest;
    }
};

// Collects what a ray meets. impl, mask, triggers, from, to and length have no defaults, so Ray
// must set them all before the test; from and to must be the same ends that are given to rayTest,
// or the hit points come out wrong.
struct RayCb : public btCollisionWorld::RayResultCallback {
    PhysicsImpl* impl;
    int mask;
    bool triggers;
    HitKeeper keep;
    btVector3 from, to;
    float length;

    // Replaces Bullet's default check of filter groups and masks, so a query depends on its layer
    // mask and not on what the object collides with.
    bool needsCollision(btBroadphaseProxy* p) const override {
        return QueryObjectOk(static_cast<btCollisionObject*>(p->m_clientObject), triggers, mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet gives no shape info for a plain single shape, hence -1. Otherwise the index tells
        // which part of the object was hit, and Resolve needs it to find the collider.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRt* c = impl->Resolve(r.m_collisionObject, index);
        // A refused hit returns the fraction unchanged, so the ray passes through this collider
        // and can still find one behind it.
        if (!Accept(c, mask, triggers)) return m_closestHitFraction;
        if (keep.Behind(r.m_hitFraction, m_closestHitFraction)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        HitRec h;
        h.c = c;
        // Fractions run from 0 to 1 over the whole cast: 0.25 of a 20 metre ray is a distance of
        // 5.
        h.distance = r.m_hitFraction * length;
        h.point = FromBt(from.lerp(to, r.m_hitFraction));
        h.normal = FromBt(n).normalized();
        h.triangle = impl->TriangleOf(c, index);
        // The base class's hasHit() answers from this pointer. The code here goes by keep.found or
        // the hit list instead.
        m_collisionObject = r.m_collisionObject;
        return keep.Take(h, r.m_hitFraction, m_closestHitFraction);
    }
};

// Gathers the colliders touching a probe shape into out, without duplicates, since one pair of
// shapes can yield several contact points. The order is whatever Bullet reports; Overlap sorts it
// afterwards.
struct OverlapCb : public btCollisionWorld::ContactResultCallback {
    PhysicsImpl* impl;
    const btCollisionObject* self;
    int mask;
    bool triggers;
    std::vector<ColliderRt*>* out;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return QueryObjectOk(static_cast<btCollisionObject*>(p->m_clientObject), triggers, mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Distance is negative when the shapes penetrate and positive across a gap, so a gap of
        // 0.00005 counts as touching and one of 0.001 does not.
        if (cp.getDistance() > kOverlapSlop) return 0;
        // Bullet may pass the probe as either of the two objects, so the other side, and the index
        // that goes with it, has to be picked out here.
        bool firstIsSelf = w0->getCollisionObject() == self;
        const btCollisionObjectWrapper* w = firstIsSelf ? w1 : w0;
        int index = firstIsSelf ? i1 : i0;
        // In a compound the wrapper holds the child shape that was touched, whose user pointer
        // names the collider directly. Resolve by object and index is the fallback when the shape
        // carries none.
        auto* c = static_cast<ColliderRt*>(w->getCollisionShape()->getUserPointer());
        if (!c) c = impl->Resolve(w->getCollisionObject(), index);
        if (!Accept(c, mask, triggers)) return 0;
        if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
};

// Collects what a moving convex shape meets, leaving out the colliders in skip. skip is borrowed
// and searched at each accepted hit, so the list must stay unchanged until the sweep is over.
struct SweepCb : public btCollisionWorld::ConvexResultCallback {
    PhysicsImpl* impl;
    int mask;
    bool triggers;
    const std::vector<ColliderRt*>* skip;
    HitKeeper keep;
    Vector3 dir;
    float length;

    bool needsCollision(btBroadphaseProxy* p) const override {
        return QueryObjectOk(static_cast<btCollisionObject*>(p->m_clientObject), triggers, mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRt* c = impl->Resolve(r.m_hitCollisionObject, index);
        if (!Accept(c, mask, triggers)) return m_closestHitFraction;
        // Colliders the shape already overlapped at its start must not shorten the sweep, so they
        // are passed over like those off the mask.
        if (std::find(skip->begin(), skip->end(), c) != skip->end()) return m_closestHitFraction;
        if (keep.Behind(r.m_hitFraction, m_closestHitFraction)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        HitRec h;
        h.c = c;
        h.distance = r.m_hitFraction * length;
        // Despite its name, Bullet fills this point in world space, so it needs no transform,
        // unlike the normal above.
        h.point = FromBt(r.m_hitPointLocal);
        h.normal = FromBt(n).normalized();
        if (Vector3::Dot(h.normal, dir) > 0) h.normal = -h.normal;  // always against the sweep
        h.triangle = impl->TriangleOf(c, index);
        return keep.Take(h, r.m_hitFraction, m_closestHitFraction);
    }
};

}  // namespace

// Must run before the Bullet world is read. With autoSyncTransforms on, SyncTransforms also
// flushes pending changes and refreshes layers, hence the early return. With it off, rebuilt
// colliders and layer changes are seen, but transforms moved by hand stay where Bullet last had
// them.
void PhysicsImpl::PrepareQuery() {
    if (Physics::autoSyncTransforms) {
        SyncTransforms();
        return;
    }
    Flush();
    // Layers act at once, as they did when every shape was tested and sorted out after.
    if (GameObject::layerEpoch() != seenLayerEpoch) UpdateLayers();
}

// An explicit Collide wins over the global flag, UseGlobal defers to it, and any other value
// leaves triggers out.
bool PhysicsImpl::HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// Translates Bullet's triangle number into the mesh's own. The answer is -1 for a collider without
// triangle data or an index outside the map, so a part index from a compound of simple shapes is
// not mistaken for a triangle.
int PhysicsImpl::TriangleOf(const ColliderRt* c, int index) const {
    if (!c || !c->triangles || index < 0 || index >= static_cast<int>(c->triangleMap.size())) return -1;
    return c->triangleMap[static_cast<size_t>(index)];
}

// Rays: nearest into best (returns whether one was found), or all into hits.
bool PhysicsImpl::Ray(Vector3 origin, Vector3 dir, float maxDistance, int mask, QueryTriggerInteraction q, HitRec* best,
         std::vector<HitRec>* hits) {
    PrepareQuery();
    Vector3 d = dir.normalized();
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones. This return leaves hits as it was, so callers clear the list beforehand.
    if (d == Vector3::zero() || !(maxDistance > 0)) return false;
    // An infinite length would give an end point Bullet cannot work with: infinity and 250000 both
    // become 100000, while 50 stays 50.
    float length = std::isinf(maxDistance) ? kFarQuery : std::min(maxDistance, kFarQuery);
    RayCb cb;
    cb.impl = this;
    cb.mask = mask;
    cb.triggers = HitsTriggers(q);
    // A non-null list switches the keeper to collecting all hits, and best is then left unwritten.
    cb.keep.all = hits;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + d * length);
    cb.length = length;
    // Triangles seen from behind are ignored, so a ray that starts inside a triangle mesh goes out
    // through its walls without a hit.
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    world.rayTest(cb.from, cb.to, cb);
    if (hits) {
        SortHits(*hits);
        return !hits->empty();
    }
    if (cb.keep.found && best) *best = cb.keep.best;
    return cb.keep.found;
}

// Every accepted collider overlapping shape at pose, by id.
void PhysicsImpl::Overlap(btCollisionShape& shape, const btTransform& pose, int mask, bool triggers, std::vector<ColliderRt*>& out) {
    out.clear();
    // The probe lives on the stack and is never added to the world; contactTest takes it as it is.
    // Nothing here brings the world up to date, so the caller must have run PrepareQuery.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCb cb;
    cb.impl = this;
    cb.self = &probe;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.out = &out;
    world.contactTest(&probe, cb);
    std::sort(out.begin(), out.end(), [](const ColliderRt* x, const ColliderRt* y) { return x->id < y->id; });
}

// Sweeps shape from start along dir. Shapes overlapping at the start are skipped, or,
// when all is given and withStart set, reported first at distance 0.
bool PhysicsImpl::Sweep(btConvexShape& shape, Vector3 start, Quaternion rot, Vector3 dir, float maxDistance, int mask,
           QueryTriggerInteraction q, HitRec* best, std::vector<HitRec>* all) {
    PrepareQuery();
    Vector3 d = dir.normalized();
    // Unlike a ray, a sweep of length 0 is let through: with a list it still reports the starting
    // overlaps, without one it finds nothing.
    if (d == Vector3::zero() || maxDistance < 0) return false;
    bool triggers = HitsTriggers(q);
    float length = std::isinf(maxDistance) ? kFarQuery : std::min(maxDistance, kFarQuery);
    btTransform from(ToBt(rot), ToBt(start));
    // Has to come before the sweep, which uses startScratch as its skip list. It is a separate
    // list from overlapScratch, which the overlap queries fill.
    Overlap(shape, from, mask, triggers, startScratch);
    std::vector<HitRec> starts;
    if (all) {
        for (ColliderRt* c : startScratch) {
            HitRec h;
            h.c = c;
            h.distance = 0;
            // There is no surface normal for a shape that starts inside another, so the normal is
            // set straight against the direction of travel.
            h.normal = -d;
            h.point = c->owner->ClosestPoint(start);
            starts.push_back(h);
        }
    }
    SweepCb cb;
    cb.impl = this;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.skip = &startScratch;
    cb.keep.all = all;
    cb.dir = d;
    cb.length = length;
    if (length > 0) {
        btTransform to(ToBt(rot), ToBt(start + d * length));
        world.convexSweepTest(&shape, from, to, cb);
    }
    if (all) {
        SortHits(*all);
        // Added after the sort so that the starting overlaps, already ordered by id, come before
        // the swept hits, even one at distance 0.
        all->insert(all->begin(), starts.begin(), starts.end());
        return !all->empty();
    }
    if (cb.keep.found && best) *best = cb.keep.best;
    return cb.keep.found;
}

// Used by the colliders' closest points on convex meshes.
Vector3 ClosestPointOnHull(const std::vector<Vector3>& points, const Pose& pose, Vector3 p) {
    // pose.scale is not read here, so points must already have the scale worked in. For a cube
    // reaching 1 each way at the origin and p = (3, 0, 0), the distance is 2 and the answer (1, 0,
    // 0).
    btConvexHullShape hull;
    // Passing false puts off the bounds, which would otherwise be recomputed for each point; the
    // call after the loop does it once.
    for (const Vector3& v : points) hull.addPoint(ToBt(v), false);
    hull.recalcLocalAabb();
    // Bullet's default margin would push the surface outwards, and the answer would float off the
    // real faces.
    hull.setMargin(0);
    btSphereShape point(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    // The hull goes second because the collector receives the point on the second shape.
    btGjkPairDetector gjk(&point, &hull, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(p));
    in.m_transformB = btTransform(ToBt(pose.rotation), ToBt(pose.position));
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // A distance of zero or less means p is on or inside the hull, and p is its own closest point.
    // The same answer is given when the solver finds no result.
    if (!out.m_hasResult || out.m_distance <= 0) return p;
    return FromBt(out.m_pointInWorld);
}

// ---------------------------------------------------------------------------------------
// Physics

namespace {
// The pointer can be null, so the queries that use it check first and answer as if nothing was
// hit.
PhysicsImpl* World() { return CurrentPhysics(); }

RaycastHit ToHit(const HitRec& h) {
    RaycastHit r;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    r.collider = Ref<Collider>(h.c->owner);
    r.transform = Ref<Transform>(h.c->owner->transform());
    // Names the Rigidbody the collider belongs to, not the host whose Bullet body carries it: a
    // limb riding in a parent's compound still reports its own Rigidbody.
    r.rigidbody = Ref<Rigidbody>(h.c->body ? h.c->body->owner : nullptr);
    r.triangleIndex = h.triangle;
    return r;
}

std::vector<RaycastHit> ToHits(const std::vector<HitRec>& hits) {
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const HitRec& h : hits) out.push_back(ToHit(h));
    return out;
}

// With 8 hits and room for 5, the nearest 5 are written and 5 is returned, with no sign that more
// existed. Entries past the returned count keep their old contents.
int FillHits(const std::vector<HitRec>& hits, std::span<RaycastHit> results) {
    size_t n = std::min(hits.size(), results.size());
    for (size_t i = 0; i < n; ++i) results[i] = ToHit(hits[i]);
    return static_cast<int>(n);
}

// Cuts off like FillHits, but found is ordered by id, so a short span gets the lowest ids and not
// the nearest colliders.
int FillColliders(const std::vector<ColliderRt*>& found, std::span<Collider*> results) {
    size_t n = std::min(found.size(), results.size());
    for (size_t i = 0; i < n; ++i) results[i] = found[i]->owner;
    return static_cast<int>(n);
}

std::vector<Collider*> ToColliders(const std::vector<ColliderRt*>& found) {
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (ColliderRt* c : found) out.push_back(c->owner);
    return out;
}

btTransform At(Vector3 p, Quaternion q = Quaternion::identity()) { return btTransform(ToBt(q), ToBt(p)); }
}  // namespace

// Goes through the collider reference, so a hit whose collider reference is empty gives null.
GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    return w && w->Ray(origin, direction, maxDistance, layerMask, q, nullptr, nullptr);
}

// hit is written on success alone; after a miss it still holds what the caller had in it.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    HitRec h;
    if (!w || !w->Ray(origin, direction, maxDistance, layerMask, q, &h, nullptr)) return false;
    hit = ToHit(h);
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QTI q) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QTI q) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return {};
    std::vector<HitRec>& hits = w->hitScratch;
    // Ray adds to the list and merges by collider, so leftovers from an earlier query would show
    // up as hits.
    hits.clear();
    w->Ray(origin, direction, maxDistance, layerMask, q, nullptr, &hits);
    return ToHits(hits);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QTI q) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return 0;
    std::vector<HitRec>& hits = w->hitScratch;
    hits.clear();
    w->Ray(ray.origin, ray.direction, maxDistance, layerMask, q, nullptr, &hits);
    return FillHits(hits, results);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask, QTI q) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, q);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask, QTI q) {
    Vector3 d = end - start;
    float len = d.magnitude();
    // Coinciding ends give no direction to divide out, so the answer is no hit. From (0, 0, 0) to
    // (0, 0, 10) the ray gets direction (0, 0, 1) and length 10, which keeps hit.distance in
    // metres.
    if (len <= 0) return false;
    return Raycast(start, d / len, hit, len, layerMask, q);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return false;
    // A zero or negative radius becomes a tenth of a millimetre, so the sweep always has a real
    // shape to move.
    btSphereShape sphere(std::max(radius, 1e-4f));
    HitRec h;
    // Without a list, colliders the sphere already touches at origin are skipped and not reported;
    // SphereCastAll returns them at distance 0.
    if (!w->Sweep(sphere, origin, Quaternion::identity(), direction, maxDistance, layerMask, q, &h, nullptr)) return false;
    hit = ToHit(h);
    return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask, QTI q) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}

bool Physics::SphereCast(const Ray& ray, float radius, float maxDistance, int layerMask, QTI q) {
    RaycastHit hit;
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return {};
    btSphereShape sphere(std::max(radius, 1e-4f));
    std::vector<HitRec>& hits = w->hitScratch;
    hits.clear();
    w->Sweep(sphere, origin, Quaternion::identity(), direction, maxDistance, layerMask, q, nullptr, &hits);
    return ToHits(hits);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask, QTI q) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, q);
}

int Physics::SphereCastNonAlloc(const Ray& ray, float radius, std::span<RaycastHit> results, float maxDistance,
                                int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return 0;
    btSphereShape sphere(std::max(radius, 1e-4f));
    std::vector<HitRec>& hits = w->hitScratch;
    hits.clear();
    w->Sweep(sphere, ray.origin, Quaternion::identity(), ray.direction, maxDistance, layerMask, q, nullptr, &hits);
    return FillHits(hits, results);
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit, Quaternion orientation,
                      float maxDistance, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return false;
    // The floor applies to each axis separately: half extents (2, 0, 1) become (2, 0.0001, 1), a
    // thin plate.
    btBoxShape box(ToBt(Vector3::Max(halfExtents, Vector3(1e-4f, 1e-4f, 1e-4f))));
    box.setMargin(0);
    HitRec h;
    if (!w->Sweep(box, center, orientation, direction, maxDistance, layerMask, q, &h, nullptr)) return false;
    hit = ToHit(h);
    return true;
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance,
                      int layerMask, QTI q) {
    RaycastHit hit;
    return BoxCast(center, halfExtents, direction, hit, orientation, maxDistance, layerMask, q);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return {};
    // Overlap does not sync by itself, unlike Ray and Sweep, so this call must come first.
    w->PrepareQuery();
    btSphereShape sphere(std::max(radius, 1e-4f));
    w->Overlap(sphere, At(position), layerMask, PhysicsImpl::HitsTriggers(q), w->overlapScratch);
    return ToColliders(w->overlapScratch);
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return 0;
    w->PrepareQuery();
    btSphereShape sphere(std::max(radius, 1e-4f));
    w->Overlap(sphere, At(position), layerMask, PhysicsImpl::HitsTriggers(q), w->overlapScratch);
    return FillColliders(w->overlapScratch, results);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           QTI q) {
    PhysicsImpl* w = World();
    if (!w) return {};
    w->PrepareQuery();
    btBoxShape box(ToBt(Vector3::Max(halfExtents, Vector3(1e-4f, 1e-4f, 1e-4f))));
    box.setMargin(0);
    w->Overlap(box, At(center, orientation), layerMask, PhysicsImpl::HitsTriggers(q), w->overlapScratch);
    return ToColliders(w->overlapScratch);
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results, Quaternion orientation,
                                int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return 0;
    w->PrepareQuery();
    btBoxShape box(ToBt(Vector3::Max(halfExtents, Vector3(1e-4f, 1e-4f, 1e-4f))));
    box.setMargin(0);
    w->Overlap(box, At(center, orientation), layerMask, PhysicsImpl::HitsTriggers(q), w->overlapScratch);
    return FillColliders(w->overlapScratch, results);
}

// Gathers the full list of overlaps and asks whether it is empty; it does not stop at the first
// one found.
bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return false;
    w->PrepareQuery();
    btSphereShape sphere(std::max(radius, 1e-4f));
    w->Overlap(sphere, At(position), layerMask, PhysicsImpl::HitsTriggers(q), w->overlapScratch);
    return !w->overlapScratch.empty();
}

// Measures the collider as if it stood at the given position and rotation, with the scale its
// transform has now. It needs no current world and runs no PrepareQuery.
Vector3 Physics::ClosestPoint(Vector3 point, const Collider& collider, Vector3 position, Quaternion rotation) {
    Vector3 scale = collider.transform()->lossyScale();
    return ClosestPointOn(ScaleShape(collider, scale), Pose{position, rotation, scale}, point);
}

}  // namespace engine
