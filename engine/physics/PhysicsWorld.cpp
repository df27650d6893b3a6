// The physics module: the fixed step, the component registrations it is called with, and
// the filters that decide which colliders may meet (the layer matrix, collision groups and
// ignored pairs), with the Physics calls that change them.
#include "engine/physics/PhysicsImpl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <array>
#include <span>
#include "engine/core/Log.h"

namespace engine {

namespace {
// Queries run by the thousand per step: remember the current engine's world rather than
// look the module up each time. The world forgets itself when it goes.
Engine* cachedEngine = nullptr;
PhysicsImpl* cachedWorld = nullptr;

// The matrix every new world starts from; the game sets its own at start-up.
std::array<uint32_t, 32> defaultMatrix = [] {
    std::array<uint32_t, 32> m;
    m.fill(0xFFFFFFFFu);
    return m;
}();

float Combine(float a, float b) { return (a + b) * 0.5f; }

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return Combine(a->getFriction(), b->getFriction());
}
btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

// Compound children are filtered one by one: a compound's parts may sit on other layers.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    auto* a = static_cast<const ColliderRt*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderRt*>(s1->getUserPointer());
    if (!a || !b) return true;
    return a->impl->CollidersMayCollide(*a, *b);
}

int GroupOf(const ColliderRt& c) { return c.trigger || !c.body ? 0 : c.body->owner->collisionGroup(); }
}  // namespace

uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

PhysicsImpl* CurrentPhysics() {
    Engine* e = Engine::instance();
    if (e && e == cachedEngine) return cachedWorld;
    PhysicsWorld* w = PhysicsWorld::Current();
    cachedEngine = w ? e : nullptr;
    cachedWorld = w ? &w->impl() : nullptr;
    return cachedWorld;
}

// ---------------------------------------------------------------------------------------
// The world

PhysicsImpl::PhysicsImpl() {
    std::copy(defaultMatrix.begin(), defaultMatrix.end(), matrix);
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    world.setGravity(btVector3(0, 0, 0));
    world.setForceUpdateAllAabbs(false);
    gCalculateCombinedFrictionCallback = &CombinedFriction;
    gCalculateCombinedRestitutionCallback = &CombinedRestitution;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
}

PhysicsImpl::~PhysicsImpl() {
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

// ---------------------------------------------------------------------------------------
// Filters

bool BroadphaseFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    PhysObj* a = ObjOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    PhysObj* b = ObjOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    if (!a->attached && !b->attached) return false;                // two static things never meet
    if (a->attached && a->attached == b->attached) return false;   // parts of one body
    if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;  // nothing would move
    if ((impl->CollidesWith(a->layers) & b->layers) == 0) return false;
    if (a->group != 0 && a->group == b->group) return false;
    return true;
}

void PhysicsImpl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    // Switching a rule off acts in the same step: the pair stays cached in the broadphase
    // until it is purged, so it is checked again here.
    auto& self = static_cast<Dispatcher&>(d);
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!self.impl->ObjectsMayCollide(o0, o1)) return;
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

uint32_t PhysicsImpl::CollidesWith(uint32_t layers) const {
    uint32_t m = 0;
    for (; layers; layers &= layers - 1) m |= matrix[__builtin_ctz(layers)];
    return m;
}

namespace {
// The one collider an object stands for, or null for a compound.
ColliderRt* SingleOf(const PhysObj& p) {
    if (p.collider) return p.collider;
    if (p.body && !p.body->compound && p.body->solids.size() == 1) return p.body->solids[0];
    return nullptr;
}

std::span<ColliderRt* const> PartsOf(const PhysObj& p) {
    if (p.collider) return {&p.collider, 1};
    if (p.body) return p.body->solids;
    return {};
}
}  // namespace

bool PhysicsImpl::ObjectsMayCollide(const btCollisionObject* o0, const btCollisionObject* o1) const {
    PhysObj* a = ObjOf(o0);
    PhysObj* b = ObjOf(o1);
    if (!a || !b) return true;
    if ((CollidesWith(a->layers) & b->layers) == 0) return false;
    if (a->group != 0 && a->group == b->group) return false;
    ColliderRt* ca = SingleOf(*a);
    ColliderRt* cb = SingleOf(*b);
    if (ca && cb) return CollidersMayCollide(*ca, *cb);
    return true;
}

bool PhysicsImpl::CollidersMayCollide(const ColliderRt& a, const ColliderRt& b) const {
    if (a.body && a.body == b.body) return false;
    if ((matrix[a.layer & 31] & (1u << (b.layer & 31))) == 0) return false;
    int group = GroupOf(a);
    if (group != 0 && group == GroupOf(b)) return false;
    if (!ignoredPairs.empty() && ignoredPairs.count(PairKey(a.id, b.id))) return false;
    return true;
}

void PhysicsImpl::PurgeFilteredPairs() {
    // Wholly or for some of a compound's parts. Their bodies wake: asleep, Bullet would leave
    // a body resting on what it may no longer touch, and would not rebuild the contacts a
    // compound keeps.
    auto anyPartRefused = [this](const btCollisionObject* o0, const btCollisionObject* o1) {
        if (!ObjectsMayCollide(o0, o1)) return true;
        PhysObj* a = ObjOf(o0);
        PhysObj* b = ObjOf(o1);
        if (!a || !b) return false;
        for (const ColliderRt* ca : PartsOf(*a))
            for (const ColliderRt* cb : PartsOf(*b))
                if (!CollidersMayCollide(*ca, *cb)) return true;
        return false;
    };
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    btBroadphasePairArray& arr = cache->getOverlappingPairArray();
    for (int i = 0; i < arr.size(); ++i) {
        btBroadphasePair& p = arr[i];
        auto* o0 = static_cast<btCollisionObject*>(p.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p.m_pProxy1->m_clientObject);
        if (!anyPartRefused(o0, o1)) continue;
        cache->cleanOverlappingPair(p, &dispatcher);
        for (btCollisionObject* o : {o0, o1})
            if (PhysObj* po = ObjOf(o); po && po->body && po->dynamic) o->activate(true);
    }
}

void PhysicsImpl::RefreshBroadphase(btCollisionObject& o) {
    if (!o.getBroadphaseHandle()) return;
    world.refreshBroadphaseProxy(&o);
    if (PhysObj* p = ObjOf(&o); p && p->body && p->dynamic) o.activate(true);
}

void PhysicsImpl::RefreshLayers(uint32_t layers) {
    std::vector<btCollisionObject*> found;
    for (auto& c : colliders)
        if (layers & (1u << (c->layer & 31)))
            if (btCollisionObject* o = ObjectOf(*c)) found.push_back(o);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (btCollisionObject* o : found) RefreshBroadphase(*o);
}

// ---------------------------------------------------------------------------------------
// Lookup

ColliderRt* PhysicsImpl::Resolve(const btCollisionObject* o, int index) const {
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

btCollisionObject* PhysicsImpl::ObjectOf(const ColliderRt& c) const {
    if (c.object) return c.object->getBroadphaseHandle() ? c.object.get() : nullptr;
    if (c.host && c.host->inWorld) return c.host->body.get();
    return nullptr;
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

PhysicsStats PhysicsWorld::Stats() {
    PhysicsImpl& im = *impl_;
    im.Flush();
    PhysicsStats s;
    s.broadphaseObjects = im.world.getNumCollisionObjects();
    s.broadphasePairs = im.broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
    for (auto& b : im.bodies) s.bodiesRiding += b->host != nullptr;
    s.constraints = im.world.getNumConstraints();
    return s;
}

namespace {
// Every collider, body and joint in the world has a run-time record that names it three
// ways: the component itself, a weak handle and its id (the order events go out in). The
// caller, a friend of the component, points the component back at it. Records keep their
// index in the list so that letting one go costs the same in a crowd as alone.
template <class Rt, class C>
Rt& Track(C& c, std::vector<std::unique_ptr<Rt>>& list) {
    auto rt = std::make_unique<Rt>();
    rt->owner = &c;
    rt->ref = Ref<C>(&c);
    rt->id = c.GetInstanceID();
    rt->slot = static_cast<int>(list.size());
    list.push_back(std::move(rt));
    return *list.back();
}

// Takes a record out of its list; the caller holds it while it is still being let go of.
// The order of the rest is kept: it is the order colliders were made in.
template <class Rt>
std::unique_ptr<Rt> Untrack(std::vector<std::unique_ptr<Rt>>& list, const Rt* rt) {
    auto slot = static_cast<size_t>(rt->slot);
    if (slot >= list.size() || list[slot].get() != rt) return nullptr;
    std::unique_ptr<Rt> owned = std::move(list[slot]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(slot));
    for (size_t i = slot; i < list.size(); ++i) list[i]->slot = static_cast<int>(i);
    return owned;
}
}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.rt_) return;
    ColliderRt& rt = Track(c, impl_->colliders);
    rt.transform = c.transform();
    rt.impl = impl_.get();
    c.rt_ = &rt;
    impl_->MarkCollider(rt);
}

void PhysicsWorld::RemoveCollider(Collider& c, bool notify) {
    ColliderRt* rt = c.rt_;
    if (!rt) return;
    PhysicsImpl& im = *impl_;
    im.Detach(*rt);
    im.Retire(*rt);
    im.Unqueue(*rt);
    c.rt_ = nullptr;
    // Kept to the end of the call: ending its pairs still reads the record.
    std::unique_ptr<ColliderRt> owned = Untrack(im.colliders, rt);
    im.contacts.EndPairsOf(*rt, notify);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (!c.rt_) return;
    impl_->MarkCollider(*c.rt_);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b.rt_) return;
    BodyRt& rt = Track(b, impl_->bodies);
    rt.transform = b.transform();
    b.rt_ = &rt;
    impl_->bodiesUnsorted = true;
    impl_->MarkBody(rt);
    // Only the chains of the bodies at and below it can change: a shot or a gib is alone.
    for (Rigidbody* r : b.gameObject()->GetComponentsInChildren<Rigidbody>(true))
        if (r->rt_) impl_->parentsToFind.push_back(r->rt_);
    // Colliders at and below it may belong to it now.
    for (Collider* c : b.gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->rt_) impl_->MarkCollider(*c->rt_);
    for (auto& j : impl_->joints)
        if (j->owner->gameObject() == b.gameObject() || j->owner->connectedBody_.raw() == &b) impl_->MarkJoint(*j);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    BodyRt* rt = b.rt_;
    if (!rt) return;
    PhysicsImpl& im = *impl_;
    if (rt->body && rt->inWorld) {
        b.velocity_ = FromBt(rt->body->getLinearVelocity());
        b.angularVelocity_ = FromBt(rt->body->getAngularVelocity());
    }
    for (auto& j : im.joints)
        if (j->a == rt || j->b == rt || j->hostB == rt) {
            im.RemoveConstraint(*j);
            j->a = j->b = j->hostB = nullptr;
            im.MarkJoint(*j);
        }
    // Its own colliders look for another body; those riding in it (belonging to bodies
    // merged into it) go back to their own bodies.
    std::vector<ColliderRt*> affected = rt->members;
    affected.insert(affected.end(), rt->solids.begin(), rt->solids.end());
    affected.insert(affected.end(), rt->triggerList.begin(), rt->triggerList.end());
    for (ColliderRt* c : affected) {
        im.Detach(*c);
        im.MarkCollider(*c);
    }
    for (auto& j : im.joints)
        if ((j->a && j->a->host == rt) || (j->b && j->b->host == rt)) im.MarkJoint(*j);
    // Only bodies below it change their parent or carrier; a shot or a gib has none.
    bool carried = false;
    for (auto& other : im.bodies)
        if (other->host == rt || other->parentBody == rt) {
            other->host = other->parentBody = nullptr;
            im.MarkProps(*other);
            carried = true;
        }
    if (rt->body) im.RemoveBodyFromWorld(*rt);
    if (rt->compound) im.retiredCompounds.push_back(std::move(rt->compound));
    if (carried) im.hostsDirty = im.parentsDirty = true;
    im.Unqueue(*rt);
    std::erase(im.parentsToFind, rt);
    b.rt_ = nullptr;
    Untrack(im.bodies, rt);
}

void PhysicsWorld::BodyChanged(Rigidbody& b) {
    if (!b.rt_) return;
    impl_->MarkProps(*b.rt_);
    // Only a change of kinematic state moves bodies in or out of the compound they ride in.
    if (b.isKinematic() != b.rt_->kinematicSeen) impl_->hostsDirty = true;
    impl_->dirty = true;
}

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.rt_) return;
    j.rt_ = &Track(j, impl_->joints);
    impl_->MarkJoint(*j.rt_);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    JointRt* rt = j.rt_;
    if (!rt) return;
    impl_->RemoveConstraint(*rt);
    impl_->Unqueue(*rt);
    j.rt_ = nullptr;
    Untrack(impl_->joints, rt);
}

void PhysicsWorld::JointChanged(Joint& j) {
    if (!j.rt_) return;
    impl_->MarkJoint(*j.rt_);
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
    im.contacts.CollectPairs();
    im.contacts.DispatchEvents();
}

// ---------------------------------------------------------------------------------------
// Physics: the matrix and the pairs

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("IgnoreLayerCollision: layers run from 0 to 31; got " + std::to_string(layer1) + " and " +
                   std::to_string(layer2));
        return;
    }
    PhysicsImpl* w = CurrentPhysics();
    if (!w) return;
    uint32_t b1 = 1u << layer1, b2 = 1u << layer2;
    bool was = (w->matrix[layer1] & b2) == 0;
    if (was == ignore) return;
    if (ignore) {
        w->matrix[layer1] &= ~b2;
        w->matrix[layer2] &= ~b1;
        w->PurgeFilteredPairs();
        return;
    }
    w->matrix[layer1] |= b2;
    w->matrix[layer2] |= b1;
    // The broadphase never made the pairs it refused: the objects on the emptier of the two
    // layers look again, so their contacts begin in the next step.
    w->Flush();
    int count1 = 0, count2 = 0;
    for (auto& c : w->colliders) {
        count1 += c->layer == layer1;
        count2 += c->layer == layer2;
    }
    w->RefreshLayers(count1 <= count2 ? b1 : b2);
}

const std::array<uint32_t, 32>& Physics::LayerCollisionMatrix() { return defaultMatrix; }

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    PhysicsImpl* w = CurrentPhysics();
    return w && (w->matrix[layer1] & (1u << layer2)) == 0;
}

void Physics::SetLayerCollisionMatrix(const std::array<uint32_t, 32>& rows) {
    defaultMatrix = rows;
    // Symmetric by construction: a pair meets only when both rows say so.
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            if (!(rows[static_cast<size_t>(j)] & (1u << i))) defaultMatrix[static_cast<size_t>(i)] &= ~(1u << j);
    PhysicsWorld* pw = PhysicsWorld::Existing();
    if (!pw) return;
    PhysicsImpl* w = &pw->impl();
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            bool meet = (defaultMatrix[static_cast<size_t>(i)] & (1u << j)) != 0;
            if (meet == ((w->matrix[i] & (1u << j)) != 0)) continue;
            IgnoreLayerCollision(i, j, !meet);
        }
}

void Physics::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    PhysicsImpl* w = CurrentPhysics();
    if (!w || &a == &b) return;
    uint64_t key = PairKey(a.GetInstanceID(), b.GetInstanceID());
    if (ignore) {
        if (w->ignoredPairs.insert(key).second) w->PurgeFilteredPairs();
        return;
    }
    if (w->ignoredPairs.erase(key) == 0) return;
    w->Flush();
    if (a.rt_)
        if (btCollisionObject* o = w->ObjectOf(*a.rt_)) w->RefreshBroadphase(*o);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsImpl* w = CurrentPhysics();
    return w && w->ignoredPairs.count(PairKey(a.GetInstanceID(), b.GetInstanceID())) > 0;
}

void Physics::SyncTransforms() {
    if (PhysicsImpl* w = CurrentPhysics()) w->SyncTransforms();
}

std::vector<Collider*> Physics::StaticColliders(int layerMask) {
    std::vector<Collider*> out;
    PhysicsImpl* w = CurrentPhysics();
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
