// The physics world: Bullet objects for colliders, bodies and joints, the fixed step with
// its two-way transform sync, contact and trigger events worked out from the overlapping
// pairs, and the scene queries behind Physics.
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>
#include <span>
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Queries run by the thousand per step: remember the current engine's world rather than
// look the module up each time. The world forgets itself when it goes.
Engine* cachedEngine = nullptr;
PhysicsImpl* cachedWorld = nullptr;

// "Unlimited" rays and sweeps reach this far (metres): past every level, including rooms
// parked far away as templates.
constexpr float kFarQuery = 100000.0f;
// Solid contacts closer than this still count as touching, so resting bodies do not flicker
// between enter and exit (metres).
constexpr float kCollisionSlop = 0.01f;
// Triggers need real overlap (metres).
constexpr float kTriggerSlop = 0.0f;
// Overlap queries accept shapes touching within this (metres).
constexpr float kOverlapSlop = 1e-4f;
// Rounding added around convex hulls; Bullet needs some for stable contacts (metres).
constexpr float kHullMargin = 0.01f;
// Largest rounding of box edges; smaller boxes get a fifth of their smallest half size (metres).
constexpr float kBoxMargin = 0.04f;

uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

PhysObj* ObjOf(const btCollisionObject* o) { return o ? static_cast<PhysObj*>(o->getUserPointer()) : nullptr; }

btTransform ShapeWorld(const Pose& p, Vector3 center) {
    return btTransform(ToBt(p.rotation), ToBt(p.position + p.rotation * center));
}

float Combine(float a, float b) { return (a + b) * 0.5f; }

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return Combine(a->getFriction(), b->getFriction());
}
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);
}  // namespace

// ---------------------------------------------------------------------------------------

struct Dispatcher : public btCollisionDispatcher {
    PhysicsImpl* impl;
    Dispatcher(btCollisionConfiguration* c, PhysicsImpl* i) : btCollisionDispatcher(c), impl(i) {}
};

struct BroadphaseFilter : public btOverlapFilterCallback {
    // Only what never changes without the objects being re-added: the layer matrix and
    // ignored pairs are checked per step in the near callback, so they can switch at once.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        PhysObj* a = ObjOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        PhysObj* b = ObjOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (!a->attached && !b->attached) return false;                // two static things never meet
        if (a->attached && a->attached == b->attached) return false;   // parts of one body
        if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;  // nothing would move
        return true;
    }
};

struct Pair {
    uint64_t key = 0;
    ColliderRt* a = nullptr;  // lower id
    ColliderRt* b = nullptr;
    bool trigger = false;
    bool enteredA = false, enteredB = false;
    int contactBegin = 0, contactCount = 0;
};

enum class EventKind { Enter, Stay, Exit };

// A pair that is over, held by Refs: its colliders may go before its exit is delivered.
struct EndedPair {
    Ref<Collider> a, b;
    bool trigger = false;
    bool enteredA = false, enteredB = false;
};

struct PendingEvent {
    EventKind kind;
    uint64_t key;
    EndedPair ended;  // for exits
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

    std::vector<std::unique_ptr<ColliderRt>> colliders;  // in the order they registered
    std::vector<std::unique_ptr<BodyRt>> bodies;         // parents before children
    std::vector<std::unique_ptr<JointRt>> joints;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> retiredMeshes;
    std::vector<std::unique_ptr<btCompoundShape>> retiredCompounds;
    bool dirty = false;
    bool bodiesUnsorted = false;

    uint32_t matrix[32];
    std::unordered_set<uint64_t> ignoredPairs;
    Vector3 appliedGravity{NAN, NAN, NAN};

    std::vector<Pair> pairs, nextPairs;
    std::unordered_map<uint64_t, int> pairIndex;
    std::vector<std::pair<uint64_t, ContactPoint>> contactScratch;
    std::vector<ContactPoint> contacts;
    std::vector<PendingEvent> events;
    Collision scratchCollision;

    std::vector<HitRec> hitScratch;
    std::vector<ColliderRt*> overlapScratch, startScratch;

    PhysicsImpl() {
        for (uint32_t& m : matrix) m = 0xFFFFFFFFu;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&NearCallback);
        world.setGravity(btVector3(0, 0, 0));
        world.setForceUpdateAllAabbs(false);
        gCalculateCombinedFrictionCallback = &CombinedFriction;
        gCalculateCombinedRestitutionCallback = &CombinedRestitution;
        gCompoundChildShapePairCallback = &ChildPairAllowed;
        gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    }

    ~PhysicsImpl() {
        for (auto& j : joints) {
            RemoveConstraint(*j);
            if (IsAlive(j->owner)) j->owner->rt_ = nullptr;
        }
        for (auto& c : colliders) {
            if (c->object && c->object->getBroadphaseHandle()) world.removeCollisionObject(c->object.get());
            if (c->ref) c->owner->rt_ = nullptr;
        }
        for (auto& b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            if (b->ref) b->owner->rt_ = nullptr;
        }
    }

    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto& self = static_cast<Dispatcher&>(d);
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!self.impl->ObjectsMayCollide(o0, o1)) return;
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    // ---------------------------------------------------------------------------- filters

    uint32_t CollidesWith(uint32_t layers) const {
        uint32_t m = 0;
        for (int i = 0; i < 32; ++i)
            if (layers & (1u << i)) m |= matrix[i];
        return m;
    }

    // The one collider an object stands for, or null for a compound.
    ColliderRt* SingleOf(const PhysObj& p) const {
        if (p.collider) return p.collider;
        if (p.body && !p.body->compound && p.body->solids.size() == 1) return p.body->solids[0];
        return nullptr;
    }

    bool ObjectsMayCollide(const btCollisionObject* o0, const btCollisionObject* o1) const {
        PhysObj* a = ObjOf(o0);
        PhysObj* b = ObjOf(o1);
        if (!a || !b) return true;
        if ((CollidesWith(a->layers) & b->layers) == 0) return false;
        ColliderRt* ca = SingleOf(*a);
        ColliderRt* cb = SingleOf(*b);
        if (ca && cb) return CollidersMayCollide(*ca, *cb);
        return true;
    }

    bool CollidersMayCollide(const ColliderRt& a, const ColliderRt& b) const {
        if (a.body && a.body == b.body) return false;
        if ((matrix[a.layer & 31] & (1u << (b.layer & 31))) == 0) return false;
        if (!ignoredPairs.empty() && ignoredPairs.count(PairKey(a.id, b.id))) return false;
        return true;
    }

    // Whether the filters now refuse some collider pair between the two objects.
    bool AnyPartRefused(const btCollisionObject* o0, const btCollisionObject* o1) const {
        if (!ObjectsMayCollide(o0, o1)) return true;
        PhysObj* a = ObjOf(o0);
        PhysObj* b = ObjOf(o1);
        if (!a || !b) return false;
        auto parts = [](const PhysObj& p) {
            return p.collider ? std::span<ColliderRt* const>(&p.collider, 1)
                              : p.body ? std::span<ColliderRt* const>(p.body->solids) : std::span<ColliderRt* const>();
        };
        for (const ColliderRt* ca : parts(*a))
            for (const ColliderRt* cb : parts(*b))
                if (!CollidersMayCollide(*ca, *cb)) return true;
        return false;
    }

    // Drops the contact state of every pair the filters now refuse, wholly or for some of a
    // compound's parts, so they end this step. Their bodies wake: asleep, Bullet would leave
    // a body resting on what it may no longer touch, and would not rebuild the contacts a
    // compound keeps.
    void PurgeFilteredPairs() {
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        btBroadphasePairArray& arr = cache->getOverlappingPairArray();
        for (int i = 0; i < arr.size(); ++i) {
            btBroadphasePair& p = arr[i];
            auto* o0 = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject);
            if (!AnyPartRefused(o0, o1)) continue;
            cache->cleanOverlappingPair(p, &dispatcher);
            for (btCollisionObject* o : {o0, o1})
                if (PhysObj* po = ObjOf(o); po && po->body && po->dynamic) o->activate(true);
        }
    }

    void CleanPairsOf(btCollisionObject* o) {
        if (o && o->getBroadphaseHandle())
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
    }

    // ---------------------------------------------------------------------------- lookup

    ColliderRt* Resolve(const btCollisionObject* o, int index) const {
        PhysObj* p = ObjOf(o);
        if (!p) return nullptr;
        if (p->collider) return p->collider;
        BodyRt* b = p->body;
        if (!b) return nullptr;
        if (b->compound) {
            if (index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[static_cast<size_t>(index)];
            return nullptr;
        }
        return b->solids.empty() ? nullptr : b->solids[0];
    }

    static bool QueryObjectOk(const btCollisionObject* o, bool triggers) {
        PhysObj* p = ObjOf(o);
        if (!p) return false;
        if (p->trigger && !triggers) return false;
        if (p->body && p->body->solids.empty()) return false;
        return true;
    }

    static bool Accept(const ColliderRt* c, int mask, bool triggers) {
        if (!c || !c->shape) return false;
        if (c->trigger && !triggers) return false;
        int layer = c->owner->gameObject()->layer();
        return (mask & (1 << layer)) != 0;
    }

    // ---------------------------------------------------------------------------- building

    void Retire(ColliderRt& c) {
        if (c.shape) retiredShapes.push_back(std::move(c.shape));
        if (c.triangles) retiredMeshes.push_back(std::move(c.triangles));
    }

    // Wakes the dynamic bodies around o: Bullet leaves a sleeping body hanging when what it
    // rests on goes away or moves.
    void WakeAround(const btCollisionObject& o) {
        const btCollisionShape* shape = o.getCollisionShape();
        if (!shape || !o.getBroadphaseHandle()) return;
        btVector3 mn, mx;
        shape->getAabb(o.getWorldTransform(), mn, mx);
        const btVector3 pad(0.1f, 0.1f, 0.1f);  // contact distance plus a little (metres)
        struct Waker : public btBroadphaseAabbCallback {
            const btCollisionObject* self;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
                PhysObj* p = ObjOf(other);
                if (other != self && p && p->body && p->dynamic && !other->isActive()) other->activate(true);
                return true;
            }
        } waker;
        waker.self = &o;
        broadphase.aabbTest(mn - pad, mx + pad, waker);
    }

    void Detach(ColliderRt& c) {
        if (c.object) {
            if (!c.trigger) WakeAround(*c.object);
            if (c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
            c.object.reset();
        }
        if (BodyRt* b = c.body) {
            auto& s = b->solids;
            if (auto it = std::find(s.begin(), s.end(), &c); it != s.end()) {
                s.erase(it);
                b->shapeDirty = true;
                dirty = true;
            }
            std::erase(b->triggerList, &c);
        }
        c.body = nullptr;
        c.child = -1;
    }

    BodyRt* FindBodyFor(const Collider& c) const {
        for (Transform* t = c.transform(); t; t = t->parent())
            for (auto& comp : t->gameObject()->components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rt_ && rb->rt_->body) return rb->rt_;
        return nullptr;
    }

    std::unique_ptr<btCollisionShape> MakeShape(ColliderRt& rt, const ScaledShape& s, bool hull) {
        switch (s.kind) {
            case ColliderShape::Box: {
                auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
                float minHalf = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
                box->setMargin(std::min(kBoxMargin, minHalf * 0.2f));
                return box;
            }
            case ColliderShape::Sphere: return std::make_unique<btSphereShape>(s.radius);
            case ColliderShape::Capsule: {
                float cyl = std::max(0.0f, s.height - 2.0f * s.radius);
                if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, cyl);
                if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, cyl);
                return std::make_unique<btCapsuleShape>(s.radius, cyl);
            }
            case ColliderShape::Mesh: {
                const auto& v = s.mesh->vertices();
                const auto& t = s.mesh->triangles();
                if (v.empty()) return nullptr;
                if (s.convex || hull) {
                    auto shape = std::make_unique<btConvexHullShape>();
                    for (const Vector3& x : v) shape->addPoint(ToBt(Vector3::Scale(s.scale, x)), false);
                    shape->recalcLocalAabb();
                    shape->setMargin(kHullMargin);
                    return shape;
                }
                auto mesh = std::make_unique<btTriangleMesh>(true, false);
                int n = static_cast<int>(v.size());
                rt.triangleMap.clear();
                for (size_t i = 0; i + 2 < t.size(); i += 3) {
                    if (t[i] < 0 || t[i] >= n || t[i + 1] < 0 || t[i + 1] >= n || t[i + 2] < 0 || t[i + 2] >= n) continue;
                    auto at = [&](int k) { return ToBt(Vector3::Scale(s.scale, v[static_cast<size_t>(k)])); };
                    mesh->addTriangle(at(t[i]), at(t[i + 1]), at(t[i + 2]), false);
                    rt.triangleMap.push_back(static_cast<int>(i / 3));
                }
                if (rt.triangleMap.empty()) return nullptr;
                auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
                rt.triangles = std::move(mesh);
                return shape;
            }
        }
        return nullptr;
    }

    void BuildCollider(ColliderRt& rt) {
        Detach(rt);
        Retire(rt);
        rt.dirty = false;
        Collider& c = *rt.owner;
        Pose pose = WorldPose(*c.transform());
        ScaledShape s = ScaleShape(c, pose.scale);
        BodyRt* body = FindBodyFor(c);
        bool hull = s.kind == ColliderShape::Mesh && !s.convex && body;
        if (hull && !rt.warnedHull) {
            Log::Warning("MeshCollider on \"" + c.name() + "\" moves with a Rigidbody; using its convex hull");
            rt.warnedHull = true;
        }
        rt.shape = MakeShape(rt, s, hull);
        rt.trigger = c.isTrigger();
        rt.layer = c.gameObject()->layer();
        rt.parent = c.transform()->parent();
        rt.pose = pose;
        rt.builtScale = pose.scale;
        rt.center = s.center;
        if (!rt.shape) {
            if (!rt.warnedEmpty)
                Log::Error("MeshCollider on \"" + c.name() + "\" has no usable triangles; it collides with nothing");
            rt.warnedEmpty = true;
            return;
        }
        rt.shape->setUserPointer(&rt);
        rt.body = body;
        if (body && !rt.trigger) {
            auto& solids = body->solids;
            solids.insert(std::upper_bound(solids.begin(), solids.end(), &rt,
                                           [](const ColliderRt* x, const ColliderRt* y) { return x->id < y->id; }),
                          &rt);
            body->shapeDirty = true;
            dirty = true;
            return;
        }
        if (body) body->triggerList.push_back(&rt);
        rt.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *rt.object;
        o.setCollisionShape(rt.shape.get());
        int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (rt.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.setFriction(c.friction());
        o.setRestitution(c.bounciness());
        rt.proxy = PhysObj{};
        rt.proxy.collider = &rt;
        rt.proxy.attached = body;
        rt.proxy.dynamic = body && !body->builtKinematic;
        rt.proxy.trigger = rt.trigger;
        rt.proxy.layers = 1u << (rt.layer & 31);
        o.setUserPointer(&rt.proxy);
        o.setWorldTransform(ShapeWorld(pose, rt.center));
        // Static solids sleep so that resting bodies stop testing against them. Triggers stay
        // awake: Bullet skips a pair when both sides sleep, and a blast or a zone must still
        // meet (and see leave) a body that has come to rest.
        o.setActivationState(body || rt.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    static bool IsWithin(const Transform& t, const Transform& root) {
        for (const Transform* x = &t; x; x = x->parent())
            if (x == &root) return true;
        return false;
    }

    static int DepthOf(const Transform* t) {
        int d = 0;
        for (; t->parent(); t = t->parent()) ++d;
        return d;
    }

    void CreateBody(BodyRt& b) {
        Rigidbody& r = *b.owner;
        Pose pose = WorldPose(*r.transform());
        btTransform tr = ToBt(pose);
        b.motion.target = tr;
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &b.empty, btVector3(0, 0, 0));
        info.m_startWorldTransform = tr;
        info.m_friction = 0.6f;
        b.body = std::make_unique<btRigidBody>(info);
        b.proxy = PhysObj{};
        b.proxy.body = &b;
        b.proxy.attached = &b;
        b.body->setUserPointer(&b.proxy);
        b.written = pose;
        b.parent = r.transform()->parent();
        b.depth = DepthOf(r.transform());
        b.shapeDirty = b.propsDirty = true;
        b.builtKinematic = r.isKinematic();
        b.body->setLinearVelocity(ToBt(r.velocity_));
        b.body->setAngularVelocity(ToBt(r.angularVelocity_));
        b.body->applyCentralForce(ToBt(r.pendingForce_));
        r.pendingForce_ = Vector3::zero();
        bodiesUnsorted = true;
    }

    btTransform InBody(const BodyRt& b, const ColliderRt& c) const {
        Pose bp = WorldPose(*b.owner->transform());
        Pose cp = WorldPose(*c.owner->transform());
        return ToBt(Pose{bp.position, bp.rotation}).inverse() * ShapeWorld(cp, c.center);
    }

    void RemoveBodyFromWorld(BodyRt& b) {
        if (b.inWorld) {
            WakeAround(*b.body);
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
    }

    void RebuildBodyShape(BodyRt& b) {
        RemoveBodyFromWorld(b);
        b.shapeDirty = false;
        b.propsDirty = true;
        if (b.compound) retiredCompounds.push_back(std::move(b.compound));
        btCollisionShape* shape = &b.empty;
        uint32_t layers = 0;
        for (ColliderRt* c : b.solids) layers |= 1u << (c->layer & 31);
        if (b.solids.size() == 1 && b.solids[0]->owner->gameObject() == b.owner->gameObject() &&
            b.solids[0]->center == Vector3::zero()) {
            ColliderRt* c = b.solids[0];
            c->child = -1;
            c->inBody = btTransform::getIdentity();
            shape = c->shape.get();
        } else if (!b.solids.empty()) {
            b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
            for (size_t i = 0; i < b.solids.size(); ++i) {
                ColliderRt* c = b.solids[i];
                c->child = static_cast<int>(i);
                c->inBody = InBody(b, *c);
                b.compound->addChildShape(c->inBody, c->shape.get());
            }
            shape = b.compound.get();
        }
        b.body->setCollisionShape(shape);
        b.proxy.layers = layers;
        if (!b.solids.empty()) {
            b.body->setFriction(b.solids[0]->owner->friction());
            b.body->setRestitution(b.solids[0]->owner->bounciness());
        }
    }

    void ApplyGravity(BodyRt& b) {
        Vector3 g = b.owner->useGravity() ? Physics::gravity : Vector3::zero();
        b.body->setGravity(ToBt(g));
    }

    void ApplyProps(BodyRt& b) {
        Rigidbody& r = *b.owner;
        btRigidBody& body = *b.body;
        bool kin = r.isKinematic();
        if (kin != b.builtKinematic) {
            RemoveBodyFromWorld(b);
            if (!kin) {
                // A body let go by whatever moved it starts from rest.
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
            }
            for (ColliderRt* c : b.triggerList) {
                c->dirty = true;
                dirty = true;
            }
            b.builtKinematic = kin;
        }
        b.propsDirty = false;
        int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        btCollisionShape* shape = body.getCollisionShape();
        if (kin) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
            body.setMotionState(&b.motion);
            b.motion.target = body.getWorldTransform();
        } else {
            body.setCollisionFlags(flags);
            float mass = std::max(r.mass(), 1e-7f);
            btVector3 inertia(0, 0, 0);
            if (!b.solids.empty()) shape->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            body.setMotionState(nullptr);
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        }
        body.updateInertiaTensor();
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        ApplyGravity(b);
        body.setDamping(0, 0);  // drag is applied by the step itself, see FixedStep
        // A body sleeps after two seconds below these (m/s, rad/s); Bullet's own defaults
        // would stop a slow roll dead.
        body.setSleepingThresholds(0.1f, 0.1f);
        int c = r.constraints();
        using namespace RigidbodyConstraints;
        body.setLinearFactor(btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1, (c & FreezePositionZ) ? 0 : 1));
        body.setAngularFactor(btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1, (c & FreezeRotationZ) ? 0 : 1));
        bool ccd = !kin && r.collisionDetectionMode() != CollisionDetectionMode::Discrete && !b.solids.empty();
        if (ccd) {
            btVector3 mn, mx;
            shape->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 ext = mx - mn;
            float smallest = std::min({ext.x(), ext.y(), ext.z()});
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.4f);
        } else {
            body.setCcdMotionThreshold(0);
        }
        b.proxy.dynamic = !kin;
        if (!b.inWorld) {
            world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            b.inWorld = true;
        }
        if (!kin && !r.asleep_) body.activate(true);
    }

    void RemoveConstraint(JointRt& j) {
        if (j.constraint) {
            world.removeConstraint(j.constraint.get());
            j.constraint.reset();
        }
        j.a = j.b = nullptr;
    }

    static btMatrix3x3 FrameBasis(Vector3 axis, Vector3 swing) {
        Vector3 x = axis.normalized();
        if (x == Vector3::zero()) x = Vector3::right();
        Vector3 y = swing - x * Vector3::Dot(swing, x);
        y = y.normalized();
        if (y == Vector3::zero()) {
            Vector3 pick = std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right();
            y = (pick - x * Vector3::Dot(pick, x)).normalized();
        }
        Vector3 z = Vector3::Cross(x, y);
        return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    }

    void BuildJoint(JointRt& j) {
        RemoveConstraint(j);
        j.dirty = false;
        Joint& joint = *j.owner;
        Rigidbody* own = joint.GetComponent<Rigidbody>();
        BodyRt* a = own ? own->rt_ : nullptr;
        if (!a || !a->inWorld) {
            if (!j.everBuilt && !j.warned)
                Log::Warning("the joint on \"" + joint.name() + "\" needs an enabled Rigidbody on its object");
            j.warned = true;
            return;
        }
        BodyRt* b = nullptr;
        if (joint.connectedBody_.raw()) {
            Rigidbody* other = joint.connectedBody_.get();
            // The connected body is gone or switched off: nothing holds this limb now.
            if (!other || !other->rt_ || !other->rt_->inWorld) return;
            b = other->rt_;
            if (b == a) {
                if (!j.warned) Log::Warning("the joint on \"" + joint.name() + "\" is connected to its own body");
                j.warned = true;
                return;
            }
        }
        Pose pa = WorldPose(*own->transform());
        Vector3 swing = Vector3::up();
        if (auto* cj = dynamic_cast<CharacterJoint*>(&joint)) swing = cj->swingAxis();
        btTransform frameA(FrameBasis(joint.axis(), swing), ToBt(Vector3::Scale(pa.scale, joint.anchor())));
        btTransform jointWorld = a->body->getWorldTransform() * frameA;
        btTransform frameB = b ? b->body->getWorldTransform().inverse() * jointWorld : jointWorld;
        btRigidBody& rbB = b ? *b->body : btTypedConstraint::getFixedBody();
        if (auto* cj = dynamic_cast<CharacterJoint*>(&joint)) {
            // Bullet's twist range is symmetric: turn A's frame to the middle of ours.
            float low = cj->lowTwistLimit(), high = cj->highTwistLimit();
            if (low > high) std::swap(low, high);
            float mid = (low + high) * 0.5f * Mathf::Deg2Rad;
            float span = (high - low) * 0.5f * Mathf::Deg2Rad;
            frameA.setBasis(frameA.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid)));
            auto cone = std::make_unique<btConeTwistConstraint>(*a->body, rbB, frameA, frameB);
            cone->setLimit(std::fabs(cj->swing2Limit()) * Mathf::Deg2Rad, std::fabs(cj->swing1Limit()) * Mathf::Deg2Rad, span);
            j.constraint = std::move(cone);
        } else {
            j.constraint = std::make_unique<btFixedConstraint>(*a->body, rbB, frameA, frameB);
        }
        world.addConstraint(j.constraint.get(), !joint.enableCollision());
        j.a = a;
        j.b = b;
        j.everBuilt = true;
        a->body->activate(true);
        if (b) b->body->activate(true);
    }

    void SortBodies() {
        if (!bodiesUnsorted) return;
        bodiesUnsorted = false;
        std::stable_sort(bodies.begin(), bodies.end(), [](const auto& x, const auto& y) {
            return x->depth != y->depth ? x->depth < y->depth : x->id < y->id;
        });
    }

    void Flush() {
        for (int guard = 0; dirty && guard < 4; ++guard) {
            dirty = false;
            for (auto& b : bodies)
                if (!b->body) CreateBody(*b);
            SortBodies();
            for (size_t i = 0; i < colliders.size(); ++i)
                if (colliders[i]->dirty) BuildCollider(*colliders[i]);
            for (auto& b : bodies)
                if (b->shapeDirty) RebuildBodyShape(*b);
            for (auto& b : bodies)
                if (b->propsDirty || !b->inWorld) ApplyProps(*b);
            for (size_t i = 0; i < colliders.size(); ++i)
                if (colliders[i]->dirty) BuildCollider(*colliders[i]);
            for (auto& j : joints)
                if (j->dirty) BuildJoint(*j);
        }
        retiredShapes.clear();
        retiredMeshes.clear();
        retiredCompounds.clear();
    }

    // ---------------------------------------------------------------------------- sync

    void MoveObject(btCollisionObject& o, const btTransform& t) {
        o.setWorldTransform(t);
        if (o.getBroadphaseHandle()) world.updateSingleAabb(&o);
    }

    // Pushes transforms moved by hand (and MovePosition targets) into Bullet.
    void SyncTransforms() {
        Flush();
        if (!(Physics::gravity == appliedGravity)) {
            appliedGravity = Physics::gravity;
            for (auto& b : bodies)
                if (b->body) ApplyGravity(*b);
        }
        bool layerChanged = false;
        for (auto& bp : bodies) {
            BodyRt& b = *bp;
            if (!b.inWorld) continue;
            Transform* t = b.owner->transform();
            if (t->parent() != b.parent) {
                b.parent = t->parent();
                b.depth = DepthOf(t);
                bodiesUnsorted = true;
            }
            Pose p = WorldPose(*t);
            Pose target = p;
            if (b.hasMovePosition) target.position = b.movePosition;
            if (b.hasMoveRotation) target.rotation = b.moveRotation;
            bool moved = !NearlySamePose(Pose{p.position, p.rotation}, Pose{b.written.position, b.written.rotation});
            if (!moved && !b.hasMovePosition && !b.hasMoveRotation) continue;
            btTransform tr = ToBt(target);
            if (b.builtKinematic) {
                b.motion.target = tr;
                b.body->setWorldTransform(tr);
                world.updateSingleAabb(b.body.get());
            } else {
                b.body->setWorldTransform(tr);
                b.body->setInterpolationWorldTransform(tr);
                world.updateSingleAabb(b.body.get());
                b.body->activate(true);
            }
            if (moved) b.written = p;
        }
        SortBodies();
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderRt& c = *colliders[i];
            if (c.dirty || !c.shape) continue;
            Transform* t = c.owner->transform();
            if (t->parent() != c.parent || (c.body && !IsWithin(*t, *c.body->owner->transform()))) {
                // Moved, or an object above it was moved out from under its body.
                c.dirty = dirty = true;
                continue;
            }
            int layer = c.owner->gameObject()->layer();
            if (layer != c.layer) {
                c.layer = layer;
                layerChanged = true;
                if (c.object) c.proxy.layers = 1u << (layer & 31);
                if (c.body && !c.object) {
                    uint32_t layers = 0;
                    for (ColliderRt* s : c.body->solids) layers |= 1u << (s->layer & 31);
                    c.body->proxy.layers = layers;
                }
            }
            bool ownPose = c.object || c.child >= 0;
            if (!ownPose) {
                // The body's single shape: only its scale can change it.
                Vector3 s = t->lossyScale();
                if ((s - c.builtScale).sqrMagnitude() > 1e-12f) c.dirty = dirty = true;
                continue;
            }
            Pose p = WorldPose(*t);
            if ((p.scale - c.builtScale).sqrMagnitude() > 1e-12f) {
                c.dirty = dirty = true;
                continue;
            }
            if (c.object) {
                if (!NearlySamePose(p, c.pose)) {
                    c.pose = p;
                    bool asleep = !c.body && !c.trigger;
                    if (asleep) WakeAround(*c.object);
                    MoveObject(*c.object, ShapeWorld(p, c.center));
                    if (asleep) WakeAround(*c.object);
                }
            } else if (c.body && c.body->compound) {
                btTransform local = InBody(*c.body, c);
                if (!(local == c.inBody)) {
                    c.inBody = local;
                    c.body->compound->updateChildTransform(c.child, local, true);
                    world.updateSingleAabb(c.body->body.get());
                }
            }
        }
        if (dirty) Flush();
        if (layerChanged) PurgeFilteredPairs();
    }

    // After a step: the bodies' poses go to their transforms, parents before children.
    void WriteBack() {
        for (auto& bp : bodies) {
            BodyRt& b = *bp;
            if (!b.inWorld) continue;
            Transform* t = b.owner->transform();
            bool hadMove = b.hasMovePosition || b.hasMoveRotation;
            b.hasMovePosition = b.hasMoveRotation = false;
            if (b.builtKinematic) {
                if (!hadMove) continue;
                const btTransform& tr = b.motion.target;
                t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
            } else {
                if (!b.body->isActive() && !hadMove) continue;
                const btTransform& tr = b.body->getWorldTransform();
                t->SetPositionAndRotation(FromBt(tr.getOrigin()), FromBt(tr.getRotation()));
            }
            b.written = WorldPose(*t);
            // Triggers riding on the body follow it now, so queries before the next step
            // find them where the body is.
            for (ColliderRt* c : b.triggerList) {
                if (!c->object) continue;
                Pose p = WorldPose(*c->owner->transform());
                c->pose = p;
                MoveObject(*c->object, ShapeWorld(p, c->center));
            }
        }
    }

    // ---------------------------------------------------------------------------- events

    static Vector3 VelocityOf(const ColliderRt* c) {
        return c && c->body ? c->body->preStepVelocity : Vector3::zero();
    }

    void CollectPairs() {
        nextPairs.clear();
        pairIndex.clear();
        contactScratch.clear();
        int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int n = m->getNumContacts();
            if (n == 0) continue;
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            for (int k = 0; k < n; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                ColliderRt* c0 = Resolve(o0, pt.m_index0);
                ColliderRt* c1 = Resolve(o1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                bool trig = c0->trigger || c1->trigger;
                if (pt.getDistance() > (trig ? kTriggerSlop : kCollisionSlop)) continue;
                if (!CollidersMayCollide(*c0, *c1)) continue;
                uint64_t key = PairKey(c0->id, c1->id);
                auto [it, inserted] = pairIndex.try_emplace(key, static_cast<int>(nextPairs.size()));
                if (inserted) {
                    Pair p;
                    p.key = key;
                    p.a = c0->id < c1->id ? c0 : c1;
                    p.b = c0->id < c1->id ? c1 : c0;
                    p.trigger = trig;
                    nextPairs.push_back(std::move(p));
                }
                if (trig) continue;
                const Pair& p = nextPairs[static_cast<size_t>(it->second)];
                Vector3 n0 = FromBt(pt.m_normalWorldOnB);  // from o1 toward o0
                ContactPoint cp;
                cp.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                cp.normal = p.a == c0 ? n0 : -n0;
                cp.separation = pt.getDistance();
                contactScratch.emplace_back(key, cp);
            }
        }
        std::sort(nextPairs.begin(), nextPairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        std::stable_sort(contactScratch.begin(), contactScratch.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        contacts.clear();
        size_t ci = 0;
        for (Pair& p : nextPairs) {
            while (ci < contactScratch.size() && contactScratch[ci].first < p.key) ++ci;
            p.contactBegin = static_cast<int>(contacts.size());
            for (; ci < contactScratch.size() && contactScratch[ci].first == p.key; ++ci) {
                ContactPoint cp = contactScratch[ci].second;
                cp.thisCollider = p.a->owner;
                cp.otherCollider = p.b->owner;
                contacts.push_back(cp);
            }
            p.contactCount = static_cast<int>(contacts.size()) - p.contactBegin;
        }
        // Merge with last step's pairs into enter, stay and exit, in key order.
        events.clear();
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < nextPairs.size()) {
            if (j >= nextPairs.size() || (i < pairs.size() && pairs[i].key < nextPairs[j].key)) {
                events.push_back({EventKind::Exit, pairs[i].key, Ended(pairs[i])});
                ++i;
            } else if (i >= pairs.size() || nextPairs[j].key < pairs[i].key) {
                events.push_back({EventKind::Enter, nextPairs[j].key, {}});
                ++j;
            } else {
                nextPairs[j].enteredA = pairs[i].enteredA;
                nextPairs[j].enteredB = pairs[i].enteredB;
                // A pair that switched between trigger and solid starts over.
                bool same = nextPairs[j].trigger == pairs[i].trigger;
                if (same) {
                    events.push_back({EventKind::Stay, nextPairs[j].key, {}});
                } else {
                    events.push_back({EventKind::Exit, pairs[i].key, Ended(pairs[i])});
                    nextPairs[j].enteredA = nextPairs[j].enteredB = false;
                    events.push_back({EventKind::Enter, nextPairs[j].key, {}});
                }
                ++i;
                ++j;
            }
        }
        pairs.swap(nextPairs);
    }

    static EndedPair Ended(const Pair& p) {
        return {Ref<Collider>(p.a->owner), Ref<Collider>(p.b->owner), p.trigger, p.enteredA, p.enteredB};
    }

    Pair* FindPair(uint64_t key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const Pair& p, uint64_t k) { return p.key < k; });
        return it != pairs.end() && it->key == key ? &*it : nullptr;
    }

    static bool HasListener(const GameObject* go, uint32_t hook) {
        for (auto& c : go->components())
            if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && b->awoken() && (b->type().hooks & hook)) return true;
        return false;
    }

    // Calls the hook on every behaviour of go that has trigger or collision hooks.
    template <class F>
    static void ForEachListener(GameObject* go, uint32_t hook, F&& f) {
        Ref<GameObject> keep(go);
        for (size_t i = 0; keep && i < go->components().size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components()[i].get());
            if (!b || !b->awoken() || !(b->type().hooks & hook)) continue;
            f(*b);
        }
    }

    // Sends one event to the behaviours on self's object and on its body's object.
    void Deliver(EventKind kind, bool trigger, Collider& self, Collider& other, Rigidbody* selfBody,
                 Rigidbody* otherBody, const ContactPoint* cps, int count, bool flip, Vector3 relVel) {
        // Held as Refs: a handler may destroy either object at once.
        Ref<GameObject> targets[2] = {Ref<GameObject>(self.gameObject()),
                                      Ref<GameObject>(selfBody ? selfBody->gameObject() : nullptr)};
        if (targets[1].get() == targets[0].get()) targets[1] = nullptr;
        uint32_t hook = trigger ? kHookTriggers : kHookCollisions;
        bool anyone = false;
        for (auto& go : targets) anyone = anyone || (go && HasListener(go.get(), hook));
        if (!anyone) return;
        Ref<Collider> otherRef(&other);
        if (trigger) {
            for (auto& go : targets) {
                if (!go || !otherRef) continue;
                ForEachListener(go.get(), kHookTriggers, [&](Behaviour& b) {
                    if (!otherRef) return;
                    if (kind == EventKind::Enter) b.OnTriggerEnter(other);
                    else if (kind == EventKind::Stay) b.OnTriggerStay(other);
                    else b.OnTriggerExit(other);
                });
            }
            return;
        }
        Collision col;
        col.collider = &other;
        col.rigidbody = otherBody;
        col.transform = other.transform();
        col.gameObject = other.gameObject();
        col.relativeVelocity = relVel;
        col.contacts.reserve(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k) {
            ContactPoint cp = cps[k];
            if (flip) {
                cp.normal = -cp.normal;
                std::swap(cp.thisCollider, cp.otherCollider);
            }
            col.contacts.push_back(cp);
        }
        for (auto& go : targets) {
            if (!go || !otherRef) continue;
            ForEachListener(go.get(), kHookCollisions, [&](Behaviour& b) {
                if (!otherRef) return;
                if (kind == EventKind::Enter) b.OnCollisionEnter(col);
                else if (kind == EventKind::Stay) b.OnCollisionStay(col);
                else b.OnCollisionExit(col);
            });
        }
    }

    // Exits for a pair that is over; only the sides that saw its enter hear of it.
    void DeliverExit(const EndedPair& p) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b) return;
        Ref<Collider> ra(a), rb(b);
        if (p.enteredA && ra && rb)
            Deliver(EventKind::Exit, p.trigger, *a, *b, a->attachedRigidbody(), b->attachedRigidbody(), nullptr, 0,
                    false, Vector3::zero());
        if (p.enteredB && ra && rb)
            Deliver(EventKind::Exit, p.trigger, *b, *a, b->attachedRigidbody(), a->attachedRigidbody(), nullptr, 0,
                    false, Vector3::zero());
    }

    void DispatchEvents() {
        // Handlers may add, disable or destroy colliders: events are replayed from a copy
        // and every pair is looked up again before each side hears of it.
        std::vector<PendingEvent> list;
        list.swap(events);
        for (const PendingEvent& ev : list) {
            if (ev.kind == EventKind::Exit) {
                DeliverExit(ev.ended);
                continue;
            }
            for (int side = 0; side < 2; ++side) {
                Pair* p = FindPair(ev.key);
                if (!p) break;
                bool& entered = side == 0 ? p->enteredA : p->enteredB;
                if (ev.kind == EventKind::Enter) {
                    if (entered) continue;
                    entered = true;
                } else if (!entered) {
                    continue;
                }
                ColliderRt* self = side == 0 ? p->a : p->b;
                ColliderRt* other = side == 0 ? p->b : p->a;
                Vector3 rel = VelocityOf(other) - VelocityOf(self);
                int begin = p->contactBegin, count = p->contactCount;
                Deliver(ev.kind, p->trigger, *self->owner, *other->owner, self->body ? self->body->owner : nullptr,
                        other->body ? other->body->owner : nullptr, contacts.data() + begin, count, side == 1, rel);
            }
        }
        if (events.empty()) {
            list.clear();
            events.swap(list);  // keep the capacity
        }
    }

    // Removes every pair of c and tells the sides that had entered.
    void EndPairsOf(const ColliderRt* c, bool notify) {
        std::vector<EndedPair> ended;
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->a == c || it->b == c) {
                if (notify) ended.push_back(Ended(*it));
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
        for (const EndedPair& p : ended) DeliverExit(p);
    }

    // ---------------------------------------------------------------------------- queries

    void PrepareQuery() {
        if (Physics::autoSyncTransforms) SyncTransforms();
        else Flush();
    }

    static bool HitsTriggers(QueryTriggerInteraction q) {
        return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    }

    int TriangleOf(const ColliderRt* c, int index) const {
        if (!c || !c->triangles || index < 0 || index >= static_cast<int>(c->triangleMap.size())) return -1;
        return c->triangleMap[static_cast<size_t>(index)];
    }

    static void Keep(std::vector<HitRec>& hits, const HitRec& h) {
        for (HitRec& x : hits)
            if (x.c == h.c) {
                if (h.distance < x.distance) x = h;
                return;
            }
        hits.push_back(h);
    }

    static void SortHits(std::vector<HitRec>& hits) {
        std::sort(hits.begin(), hits.end(), [](const HitRec& x, const HitRec& y) {
            return x.distance != y.distance ? x.distance < y.distance : x.c->id < y.c->id;
        });
    }

    struct RayCb : public btCollisionWorld::RayResultCallback {
        PhysicsImpl* impl;
        int mask;
        bool triggers;
        std::vector<HitRec>* all;  // null: nearest only
        btVector3 from, to;
        float length;
        HitRec best;
        bool found = false;

        bool needsCollision(btBroadphaseProxy* p) const override {
            return QueryObjectOk(static_cast<btCollisionObject*>(p->m_clientObject), triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRt* c = impl->Resolve(r.m_collisionObject, index);
            if (!Accept(c, mask, triggers)) return m_closestHitFraction;
            if (!all && r.m_hitFraction >= m_closestHitFraction && found) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            HitRec h;
            h.c = c;
            h.distance = r.m_hitFraction * length;
            h.point = FromBt(from.lerp(to, r.m_hitFraction));
            h.normal = FromBt(n).normalized();
            h.triangle = impl->TriangleOf(c, index);
            m_collisionObject = r.m_collisionObject;
            if (all) {
                Keep(*all, h);
                return m_closestHitFraction;
            }
            best = h;
            found = true;
            m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    };

    // Rays: nearest into best (returns whether one was found), or all into hits.
    bool Ray(Vector3 origin, Vector3 dir, float maxDistance, int mask, QueryTriggerInteraction q, HitRec* best,
             std::vector<HitRec>* hits) {
        PrepareQuery();
        Vector3 d = dir.normalized();
        if (d == Vector3::zero() || !(maxDistance > 0)) return false;
        float length = std::isinf(maxDistance) ? kFarQuery : std::min(maxDistance, kFarQuery);
        RayCb cb;
        cb.impl = this;
        cb.mask = mask;
        cb.triggers = HitsTriggers(q);
        cb.all = hits;
        cb.from = ToBt(origin);
        cb.to = ToBt(origin + d * length);
        cb.length = length;
        cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        world.rayTest(cb.from, cb.to, cb);
        if (hits) {
            SortHits(*hits);
            return !hits->empty();
        }
        if (cb.found && best) *best = cb.best;
        return cb.found;
    }

    struct OverlapCb : public btCollisionWorld::ContactResultCallback {
        PhysicsImpl* impl;
        const btCollisionObject* self;
        int mask;
        bool triggers;
        std::vector<ColliderRt*>* out;

        bool needsCollision(btBroadphaseProxy* p) const override {
            return QueryObjectOk(static_cast<btCollisionObject*>(p->m_clientObject), triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > kOverlapSlop) return 0;
            bool firstIsSelf = w0->getCollisionObject() == self;
            const btCollisionObjectWrapper* w = firstIsSelf ? w1 : w0;
            int index = firstIsSelf ? i1 : i0;
            auto* c = static_cast<ColliderRt*>(w->getCollisionShape()->getUserPointer());
            if (!c) c = impl->Resolve(w->getCollisionObject(), index);
            if (!Accept(c, mask, triggers)) return 0;
            if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
            return 0;
        }
    };

    // Every accepted collider overlapping shape at pose, by id.
    void Overlap(btCollisionShape& shape, const btTransform& pose, int mask, bool triggers, std::vector<ColliderRt*>& out) {
        out.clear();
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

    struct SweepCb : public btCollisionWorld::ConvexResultCallback {
        PhysicsImpl* impl;
        int mask;
        bool triggers;
        const std::vector<ColliderRt*>* skip;
        std::vector<HitRec>* all;
        Vector3 dir;
        float length;
        HitRec best;
        bool found = false;

        bool needsCollision(btBroadphaseProxy* p) const override {
            return QueryObjectOk(static_cast<btCollisionObject*>(p->m_clientObject), triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderRt* c = impl->Resolve(r.m_hitCollisionObject, index);
            if (!Accept(c, mask, triggers)) return m_closestHitFraction;
            if (std::find(skip->begin(), skip->end(), c) != skip->end()) return m_closestHitFraction;
            if (!all && found && r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            HitRec h;
            h.c = c;
            h.distance = r.m_hitFraction * length;
            h.point = FromBt(r.m_hitPointLocal);
            h.normal = FromBt(n).normalized();
            if (Vector3::Dot(h.normal, dir) > 0) h.normal = -h.normal;  // always against the sweep
            h.triangle = impl->TriangleOf(c, index);
            if (all) {
                Keep(*all, h);
                return m_closestHitFraction;
            }
            best = h;
            found = true;
            m_closestHitFraction = r.m_hitFraction;
            return m_closestHitFraction;
        }
    };

    // Sweeps shape from start along dir. Shapes overlapping at the start are skipped, or,
    // when all is given and withStart set, reported first at distance 0.
    bool Sweep(btConvexShape& shape, Vector3 start, Quaternion rot, Vector3 dir, float maxDistance, int mask,
               QueryTriggerInteraction q, HitRec* best, std::vector<HitRec>* all) {
        PrepareQuery();
        Vector3 d = dir.normalized();
        if (d == Vector3::zero() || maxDistance < 0) return false;
        bool triggers = HitsTriggers(q);
        float length = std::isinf(maxDistance) ? kFarQuery : std::min(maxDistance, kFarQuery);
        btTransform from(ToBt(rot), ToBt(start));
        Overlap(shape, from, mask, triggers, startScratch);
        std::vector<HitRec> starts;
        if (all) {
            for (ColliderRt* c : startScratch) {
                HitRec h;
                h.c = c;
                h.distance = 0;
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
        cb.all = all;
        cb.dir = d;
        cb.length = length;
        if (length > 0) {
            btTransform to(ToBt(rot), ToBt(start + d * length));
            world.convexSweepTest(&shape, from, to, cb);
        }
        if (all) {
            SortHits(*all);
            all->insert(all->begin(), starts.begin(), starts.end());
            return !all->empty();
        }
        if (cb.found && best) *best = cb.best;
        return cb.found;
    }
};

namespace {
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderRt*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderRt*>(s1->getUserPointer());
    if (!a || !b) return true;
    return a->impl->CollidersMayCollide(*a, *b);
}
}  // namespace

Vector3 ClosestPointOnHull(const std::vector<Vector3>& points, const Pose& pose, Vector3 p) {
    btConvexHullShape hull;
    for (const Vector3& v : points) hull.addPoint(ToBt(v), false);
    hull.recalcLocalAabb();
    hull.setMargin(0);
    btSphereShape point(0);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&point, &hull, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(p));
    in.m_transformB = btTransform(ToBt(pose.rotation), ToBt(pose.position));
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    if (!out.m_hasResult || out.m_distance <= 0) return p;
    return FromBt(out.m_pointInWorld);
}

// ---------------------------------------------------------------------------------------
// The module

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsImpl>()) {}

PhysicsWorld::~PhysicsWorld() {
    if (cachedWorld == impl_.get()) {
        cachedWorld = nullptr;
        cachedEngine = nullptr;
    }
    Physics::gravity = Vector3(0, -9.81f, 0);
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::instance();
    return e ? &e->GetModule<PhysicsWorld>() : nullptr;
}

PhysicsWorld* PhysicsWorld::Existing() {
    Engine* e = Engine::instance();
    return e ? e->FindModule<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Flush() { impl_->Flush(); }

namespace {
// Every collider, body and joint in the world has a run-time record that names it three
// ways: the component itself, a weak handle and its id (the order events go out in). The
// caller, a friend of the component, points the component back at it.
template <class Rt, class C>
Rt& Track(C& c, std::vector<std::unique_ptr<Rt>>& list) {
    auto rt = std::make_unique<Rt>();
    rt->owner = &c;
    rt->ref = Ref<C>(&c);
    rt->id = c.GetInstanceID();
    list.push_back(std::move(rt));
    return *list.back();
}

// Takes a record out of its list; the caller holds it while it is still being let go of.
template <class Rt>
std::unique_ptr<Rt> Untrack(std::vector<std::unique_ptr<Rt>>& list, const Rt* rt) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == rt; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<Rt> owned = std::move(*it);
    list.erase(it);
    return owned;
}
}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.rt_) return;
    ColliderRt& rt = Track(c, impl_->colliders);
    rt.impl = impl_.get();
    c.rt_ = &rt;
    impl_->dirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c, bool notify) {
    ColliderRt* rt = c.rt_;
    if (!rt) return;
    PhysicsImpl& im = *impl_;
    im.Detach(*rt);
    im.Retire(*rt);
    c.rt_ = nullptr;
    // Kept to the end of the call: ending its pairs still reads the record.
    std::unique_ptr<ColliderRt> owned = Untrack(im.colliders, rt);
    im.EndPairsOf(rt, notify);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (!c.rt_) return;
    c.rt_->dirty = true;
    impl_->dirty = true;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b.rt_) return;
    b.rt_ = &Track(b, impl_->bodies);
    impl_->bodiesUnsorted = true;
    impl_->dirty = true;
    // Colliders at and below it may belong to it now.
    for (Collider* c : b.gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->rt_) c->rt_->dirty = true;
    for (auto& j : impl_->joints)
        if (j->owner->gameObject() == b.gameObject() || j->owner->connectedBody_.raw() == &b) j->dirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    BodyRt* rt = b.rt_;
    if (!rt) return;
    PhysicsImpl& im = *impl_;
    if (rt->body) {
        b.velocity_ = FromBt(rt->body->getLinearVelocity());
        b.angularVelocity_ = FromBt(rt->body->getAngularVelocity());
    }
    for (auto& j : im.joints)
        if (j->a == rt || j->b == rt) {
            im.RemoveConstraint(*j);
            j->dirty = true;
            im.dirty = true;
        }
    for (auto& c : im.colliders)
        if (c->body == rt) {
            im.Detach(*c);
            c->dirty = true;
            im.dirty = true;
        }
    if (rt->body) im.RemoveBodyFromWorld(*rt);
    if (rt->compound) im.retiredCompounds.push_back(std::move(rt->compound));
    b.rt_ = nullptr;
    Untrack(im.bodies, rt);
}

void PhysicsWorld::BodyChanged(Rigidbody& b) {
    if (!b.rt_) return;
    b.rt_->propsDirty = true;
    impl_->dirty = true;
}

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.rt_) return;
    j.rt_ = &Track(j, impl_->joints);
    impl_->dirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    JointRt* rt = j.rt_;
    if (!rt) return;
    impl_->RemoveConstraint(*rt);
    j.rt_ = nullptr;
    Untrack(impl_->joints, rt);
}

void PhysicsWorld::JointChanged(Joint& j) {
    if (!j.rt_) return;
    j.rt_->dirty = true;
    impl_->dirty = true;
}

void PhysicsWorld::FixedStep(float dt) {
    PhysicsImpl& im = *impl_;
    if (dt <= 0) return;
    im.SyncTransforms();
    for (auto& bp : im.bodies) {
        BodyRt& b = *bp;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (!b.builtKinematic && body.isActive()) {
            // Drag divides the speed by (1 + drag × step) every step: stable for any drag.
            float lin = b.owner->drag(), ang = b.owner->angularDrag();
            if (lin > 0) body.setLinearVelocity(body.getLinearVelocity() / (1.0f + lin * dt));
            if (ang > 0) body.setAngularVelocity(body.getAngularVelocity() / (1.0f + ang * dt));
        }
        b.preStepVelocity = FromBt(body.getLinearVelocity());
    }
    im.world.stepSimulation(dt, 0, dt);
    im.WriteBack();
    im.CollectPairs();
    im.DispatchEvents();
}

// ---------------------------------------------------------------------------------------
// Physics

namespace {
PhysicsImpl* World() {
    Engine* e = Engine::instance();
    if (e && e == cachedEngine) return cachedWorld;
    PhysicsWorld* w = PhysicsWorld::Current();
    cachedEngine = w ? e : nullptr;
    cachedWorld = w ? &w->impl() : nullptr;
    return cachedWorld;
}

RaycastHit ToHit(const HitRec& h) {
    RaycastHit r;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    r.collider = Ref<Collider>(h.c->owner);
    r.transform = Ref<Transform>(h.c->owner->transform());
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

int FillHits(const std::vector<HitRec>& hits, std::span<RaycastHit> results) {
    size_t n = std::min(hits.size(), results.size());
    for (size_t i = 0; i < n; ++i) results[i] = ToHit(hits[i]);
    return static_cast<int>(n);
}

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

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    return w && w->Ray(origin, direction, maxDistance, layerMask, q, nullptr, nullptr);
}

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
    if (len <= 0) return false;
    return Raycast(start, d / len, hit, len, layerMask, q);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return false;
    btSphereShape sphere(std::max(radius, 1e-4f));
    HitRec h;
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

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QTI q) {
    PhysicsImpl* w = World();
    if (!w) return false;
    w->PrepareQuery();
    btSphereShape sphere(std::max(radius, 1e-4f));
    w->Overlap(sphere, At(position), layerMask, PhysicsImpl::HitsTriggers(q), w->overlapScratch);
    return !w->overlapScratch.empty();
}

Vector3 Physics::ClosestPoint(Vector3 point, const Collider& collider, Vector3 position, Quaternion rotation) {
    Vector3 scale = collider.transform()->lossyScale();
    return ClosestPointOn(ScaleShape(collider, scale), Pose{position, rotation, scale}, point);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("IgnoreLayerCollision: layers run from 0 to 31; got " + std::to_string(layer1) + " and " +
                   std::to_string(layer2));
        return;
    }
    PhysicsImpl* w = World();
    if (!w) return;
    uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
    bool was = (w->matrix[layer1] & b2) == 0;
    if (was == ignore) return;
    if (ignore) {
        w->matrix[layer1] &= ~b2;
        w->matrix[layer2] &= ~b1;
    } else {
        w->matrix[layer1] |= b2;
        w->matrix[layer2] |= b1;
    }
    if (ignore) w->PurgeFilteredPairs();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    PhysicsImpl* w = World();
    return w && (w->matrix[layer1] & (1u << layer2)) == 0;
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    PhysicsImpl* w = World();
    if (!w || &a == &b) return;
    uint64_t key = PairKey(a.GetInstanceID(), b.GetInstanceID());
    if (ignore) {
        if (w->ignoredPairs.insert(key).second) w->PurgeFilteredPairs();
    } else {
        w->ignoredPairs.erase(key);
    }
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsImpl* w = World();
    return w && w->ignoredPairs.count(PairKey(a.GetInstanceID(), b.GetInstanceID())) > 0;
}

void Physics::SyncTransforms() {
    if (PhysicsImpl* w = World()) w->SyncTransforms();
}

std::vector<Collider*> Physics::StaticColliders(int layerMask) {
    std::vector<Collider*> out;
    PhysicsImpl* w = World();
    if (!w) return out;
    w->Flush();
    std::vector<ColliderRt*> found;
    for (auto& c : w->colliders)
        if (c->shape && !c->body && !c->trigger && (layerMask & (1 << c->owner->gameObject()->layer())))
            found.push_back(c.get());
    std::sort(found.begin(), found.end(), [](const ColliderRt* x, const ColliderRt* y) { return x->id < y->id; });
    for (ColliderRt* c : found) out.push_back(c->owner);
    return out;
}

}  // namespace engine
