// Building the Bullet side of the scene: shapes for colliders, bodies with their compounds,
// constraints for joints, and which kinematic bodies ride in another's compound. Flush
// brings everything registered or changed since the last step up to date.
#include "engine/physics/PhysicsImpl.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <iterator>
#include "engine/core/Log.h"

namespace engine {

namespace {
// Rounding added around convex hulls; Bullet needs some for stable contacts (metres).
constexpr float kHullMargin = 0.01f;
// Largest rounding of box edges; smaller boxes get a fifth of their smallest half size (metres).
constexpr float kBoxMargin = 0.04f;

}  // namespace

BodyRt* PhysicsImpl::BodyOn(const GameObject& go) {
    for (auto& comp : go.components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rt_ && rb->rt_->body) return rb->rt_;
    return nullptr;
}

namespace {
btMatrix3x3 FrameBasis(Vector3 axis, Vector3 swing) {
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
}  // namespace

void PhysicsImpl::Retire(ColliderRt& c) {
    if (c.shape) retiredShapes.push_back(std::move(c.shape));
    if (c.triangles) retiredMeshes.push_back(std::move(c.triangles));
}

// Wakes the dynamic bodies around o: Bullet leaves a sleeping body hanging when what it
// rests on goes away or moves.
void PhysicsImpl::WakeAround(const btCollisionObject& o) {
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

void PhysicsImpl::Detach(ColliderRt& c) {
    if (c.object) {
        if (!c.trigger) WakeAround(*c.object);
        if (c.object->getBroadphaseHandle()) world.removeCollisionObject(c.object.get());
        c.object.reset();
    }
    if (BodyRt* h = c.host) {
        auto& s = h->solids;
        if (auto it = std::find(s.begin(), s.end(), &c); it != s.end()) {
            s.erase(it);
            MarkShape(*h);
        }
        std::erase(h->triggerList, &c);
    }
    if (BodyRt* b = c.body; b && c.memberSlot >= 0) {
        auto& m = b->members;
        auto slot = static_cast<size_t>(c.memberSlot);
        m[slot] = m.back();
        m[slot]->memberSlot = c.memberSlot;
        m.pop_back();
    }
    c.memberSlot = -1;
    c.body = c.host = nullptr;
    c.child = -1;
}

BodyRt* PhysicsImpl::FindBodyFor(const Collider& c) const {
    for (Transform* t = c.transform(); t; t = t->parent())
        if (BodyRt* b = BodyOn(*t->gameObject())) return b;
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

void PhysicsImpl::BuildCollider(ColliderRt& rt) {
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
    rt.syncedStamp = c.transform()->poseStamp();
    if (!rt.shape) {
        if (!rt.warnedEmpty)
            Log::Error("MeshCollider on \"" + c.name() + "\" has no usable triangles; it collides with nothing");
        rt.warnedEmpty = true;
        return;
    }
    rt.shape->setUserPointer(&rt);
    BodyRt* host = body && body->host ? body->host : body;
    rt.body = body;
    rt.host = host;
    if (body) {
        rt.memberSlot = static_cast<int>(body->members.size());
        body->members.push_back(&rt);
    }
    if (host && !rt.trigger) {
        auto& solids = host->solids;
        solids.insert(std::upper_bound(solids.begin(), solids.end(), &rt,
                                       [](const ColliderRt* x, const ColliderRt* y) { return x->id < y->id; }),
                      &rt);
        MarkShape(*host);
        return;
    }
    if (host) host->triggerList.push_back(&rt);
    rt.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *rt.object;
    o.setCollisionShape(rt.shape.get());
    int flags = host ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (rt.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(c.friction());
    o.setRestitution(c.bounciness());
    rt.proxy = PhysObj{};
    rt.proxy.collider = &rt;
    rt.proxy.attached = host;
    rt.proxy.dynamic = host && !host->builtKinematic;
    rt.proxy.trigger = rt.trigger;
    rt.proxy.layers = 1u << (rt.layer & 31);
    o.setUserPointer(&rt.proxy);
    o.setWorldTransform(ShapeWorld(pose, rt.center));
    // Static solids sleep so that resting bodies stop testing against them. Triggers stay
    // awake: Bullet skips a pair when both sides sleep, and a blast or a zone must still
    // meet (and see leave) a body that has come to rest.
    o.setActivationState(host || rt.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsImpl::CreateBody(BodyRt& b) {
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
    b.syncedStamp = r.transform()->poseStamp();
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

// Works out which kinematic bodies ride in which compound. A body rides in the topmost of an
// unbroken chain of kinematic bodies above it; moving in or out rebuilds its colliders into
// the new carrier and its joints against it.
void PhysicsImpl::AssignHosts() {
    // A body added alone changes only its own subtree; anything else looks at every body.
    const bool all = hostsDirty;
    if (!all && parentsToFind.empty()) return;
    hostsDirty = false;
    SortBodies();
    auto findParent = [](BodyRt& b) {
        b.parentBody = nullptr;
        for (Transform* t = b.transform->parent(); t && !b.parentBody; t = t->parent())
            b.parentBody = BodyOn(*t->gameObject());
    };
    std::vector<BodyRt*> look;
    if (all) {
        if (parentsDirty)
            for (auto& bp : bodies) findParent(*bp);
        else
            for (BodyRt* bp : parentsToFind) findParent(*bp);
        look.reserve(bodies.size());
        for (auto& bp : bodies) look.push_back(bp.get());
    } else {
        look = parentsToFind;
        // Parents first, as in the world's list, so a carrier is settled before its riders.
        std::sort(look.begin(), look.end(), [](const BodyRt* x, const BodyRt* y) { return x->slot < y->slot; });
        for (BodyRt* bp : look) findParent(*bp);
    }
    parentsDirty = false;
    parentsToFind.clear();
    std::vector<BodyRt*> changed;
    for (BodyRt* bp : look) {
        BodyRt& b = *bp;
        b.kinematicSeen = b.owner->isKinematic();
        BodyRt* parent = b.parentBody;
        BodyRt* host = nullptr;
        if (b.kinematicSeen && parent && parent->owner->isKinematic()) host = parent->host ? parent->host : parent;
        if (host == b.host) continue;
        b.hostChanged = true;
        changed.push_back(&b);
        std::vector<ColliderRt*> members = b.members;
        for (ColliderRt* c : members) {
            Detach(*c);
            MarkCollider(*c);
        }
        if (host) RemoveBodyFromWorld(b);
        b.host = host;
        MarkProps(b);
    }
    if (changed.empty()) return;
    for (auto& j : joints)
        if ((j->a && j->a->hostChanged) || (j->b && j->b->hostChanged)) MarkJoint(*j);
    for (BodyRt* bp : changed) bp->hostChanged = false;
}

const Pose& PhysicsImpl::PoseOf(BodyRt& b) {
    const uint64_t stamp = b.transform->poseStamp();
    if (stamp != b.poseStamp) {
        b.pose = WorldPose(*b.transform);
        b.poseStamp = stamp;
    }
    return b.pose;
}

btTransform PhysicsImpl::InBody(BodyRt& host, const Pose& colliderPose, Vector3 center) {
    const Pose& bp = PoseOf(host);
    return ToBt(Pose{bp.position, bp.rotation}).inverse() * ShapeWorld(colliderPose, center);
}

void PhysicsImpl::RemoveBodyFromWorld(BodyRt& b) {
    if (b.inWorld) {
        WakeAround(*b.body);
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
        MarkBody(b);  // out of the world and riding in nothing, the next flush puts it back
    }
}

void PhysicsImpl::RebuildBodyShape(BodyRt& b) {
    RemoveBodyFromWorld(b);
    b.shapeDirty = false;
    b.propsDirty = true;
    if (b.compound) retiredCompounds.push_back(std::move(b.compound));
    btCollisionShape* shape = &b.empty;
    uint32_t layers = 0;
    int group = b.solids.empty() ? 0 : b.solids[0]->body->owner->collisionGroup();
    for (ColliderRt* c : b.solids) {
        layers |= 1u << (c->layer & 31);
        if (c->body->owner->collisionGroup() != group) group = 0;
    }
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
            c->inBody = InBody(b, WorldPose(*c->transform), c->center);
            b.compound->addChildShape(c->inBody, c->shape.get());
        }
        shape = b.compound.get();
    }
    b.body->setCollisionShape(shape);
    b.proxy.layers = layers;
    b.proxy.group = group;
    if (!b.solids.empty()) {
        b.body->setFriction(b.solids[0]->owner->friction());
        b.body->setRestitution(b.solids[0]->owner->bounciness());
    }
}

void PhysicsImpl::ApplyGravity(BodyRt& b) {
    Vector3 g = b.owner->useGravity() ? Physics::gravity : Vector3::zero();
    b.body->setGravity(ToBt(g));
}

void PhysicsImpl::ApplyProps(BodyRt& b) {
    Rigidbody& r = *b.owner;
    b.propsDirty = false;
    if (int group = r.collisionGroup(); group != b.builtGroup) {
        // The carrier's broadphase entry is made again, so pairs the old group refused are found.
        b.builtGroup = group;
        BodyRt& carrier = b.host ? *b.host : b;
        MarkShape(carrier);
    }
    if (b.host) {
        // Riding in another body's compound: no Bullet body of its own in the world.
        b.builtKinematic = true;
        return;
    }
    btRigidBody& body = *b.body;
    bool kin = r.isKinematic();
    if (kin != b.builtKinematic) {
        RemoveBodyFromWorld(b);
        if (!kin) {
            // A body let go by whatever moved it starts from rest.
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
        for (ColliderRt* c : b.triggerList) MarkCollider(*c);
        b.builtKinematic = kin;
    }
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
        // Out of the world (or riding in another body) it did not follow its transform.
        Pose p = WorldPose(*r.transform());
        btTransform tr = ToBt(p);
        body.setWorldTransform(tr);
        body.setInterpolationWorldTransform(tr);
        if (kin) b.motion.target = tr;
        b.written = p;
        b.syncedStamp = r.transform()->poseStamp();
        world.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
    }
    if (!kin && !r.asleep_) body.activate(true);
}

void PhysicsImpl::RemoveConstraint(JointRt& j) {
    if (j.constraint) {
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
}

void PhysicsImpl::BuildJoint(JointRt& j) {
    RemoveConstraint(j);
    j.a = j.b = j.hostB = nullptr;
    j.dirty = false;
    Joint& joint = *j.owner;
    Rigidbody* own = joint.GetComponent<Rigidbody>();
    BodyRt* a = own ? own->rt_ : nullptr;
    if (a && a->host) {
        // A kinematic limb riding in its carrier: nothing for a joint to hold until it is let go.
        j.a = a;
        if (Rigidbody* other = joint.connectedBody_.get(); other && other->rt_) j.b = other->rt_;
        return;
    }
    if (!a || !a->inWorld) {
        if (!j.everBuilt && !j.warned)
            Log::Warning("the joint on \"" + joint.name() + "\" needs an enabled Rigidbody on its object");
        j.warned = true;
        return;
    }
    BodyRt* b = nullptr;
    BodyRt* hostB = nullptr;
    if (joint.connectedBody_.raw()) {
        Rigidbody* other = joint.connectedBody_.get();
        // The connected body is gone or switched off: nothing holds this limb now.
        if (!other || !other->rt_) return;
        b = other->rt_;
        hostB = b->host ? b->host : b;
        if (!hostB->inWorld) return;
        if (b == a) {
            if (!j.warned) Log::Warning("the joint on \"" + joint.name() + "\" is connected to its own body");
            j.warned = true;
            return;
        }
    }
    j.a = a;
    j.b = b;
    j.hostB = hostB;
    Pose pa = WorldPose(*own->transform());
    Vector3 swing = Vector3::up();
    if (auto* cj = dynamic_cast<CharacterJoint*>(&joint)) swing = cj->swingAxis();
    btTransform frameA(FrameBasis(joint.axis(), swing), ToBt(Vector3::Scale(pa.scale, joint.anchor())));
    btTransform jointWorld = a->body->getWorldTransform() * frameA;
    btTransform frameB = hostB ? hostB->body->getWorldTransform().inverse() * jointWorld : jointWorld;
    btRigidBody& rbB = hostB ? *hostB->body : btTypedConstraint::getFixedBody();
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
    j.everBuilt = true;
    a->body->activate(true);
    if (hostB) hostB->body->activate(true);
}

void PhysicsImpl::SortBodies() {
    if (!bodiesUnsorted) return;
    bodiesUnsorted = false;
    auto before = [](const std::unique_ptr<BodyRt>& x, const std::unique_ptr<BodyRt>& y) {
        return x->depth != y->depth ? x->depth < y->depth : x->id < y->id;
    };
    // The list is in order but for the few bodies added or reparented since (a shot, a gib):
    // those are taken out, sorted alone and merged back. No two bodies share a key, so this
    // is the order a sort of the whole list gives, at a crowd's cost of one pass.
    sortedScratch.clear();
    displacedScratch.clear();
    for (auto& b : bodies) {
        if (!sortedScratch.empty() && before(b, sortedScratch.back())) displacedScratch.push_back(std::move(b));
        else sortedScratch.push_back(std::move(b));
    }
    std::sort(displacedScratch.begin(), displacedScratch.end(), before);
    bodies.clear();
    std::merge(std::make_move_iterator(sortedScratch.begin()), std::make_move_iterator(sortedScratch.end()),
               std::make_move_iterator(displacedScratch.begin()), std::make_move_iterator(displacedScratch.end()),
               std::back_inserter(bodies), before);
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->slot = static_cast<int>(i);
}

// Builds what changed since the last flush, in the order the parts depend on each other:
// bodies exist and know their carriers before colliders join them, colliders before the
// bodies' shapes and properties, those before the joints between them. What one step marks
// again is taken up by the next round.
void PhysicsImpl::Flush() {
    // Taken out of the queue before building, so what the build marks queues again.
    auto take = [](auto& queue) {
        auto taken = std::move(queue);
        queue.clear();
        for (auto* r : taken) r->queued = false;
        return taken;
    };
    auto buildColliders = [&] {
        for (ColliderRt* c : take(colliderQueue))
            if (c->dirty) BuildCollider(*c);
    };
    for (int guard = 0; dirty && guard < 4; ++guard) {
        dirty = false;
        for (size_t i = 0; i < bodyQueue.size(); ++i)
            if (!bodyQueue[i]->body) CreateBody(*bodyQueue[i]);
        SortBodies();
        AssignHosts();
        buildColliders();
        // In the order of the world's list: parents before the bodies riding in them.
        std::vector<BodyRt*> changed = take(bodyQueue);
        std::sort(changed.begin(), changed.end(), [](const BodyRt* x, const BodyRt* y) { return x->slot < y->slot; });
        for (BodyRt* b : changed)
            if (b->shapeDirty) RebuildBodyShape(*b);
        for (BodyRt* b : changed)
            if (b->propsDirty || (!b->inWorld && !b->host)) ApplyProps(*b);
        buildColliders();
        for (JointRt* j : take(jointQueue))
            if (j->dirty) BuildJoint(*j);
    }
    retiredShapes.clear();
    retiredMeshes.clear();
    retiredCompounds.clear();
}

}  // namespace engine
