// Rigidbody: its fields and the calls game code makes on it, handed to the Bullet body
// once the physics world has built it (and held here until then).
#include <algorithm>
#include "engine/physics/PhysicsInternal.h"

namespace engine {

namespace {
// The built body, after any pending structural change; null while not in a world.
BodyRt* Live(const Rigidbody& r, BodyRt* rt) {
    if (!rt) return nullptr;
    // The flush may build, rebuild or drop the Bullet body, so rt->body is tested only after it.
    // Even the getters that call this can therefore trigger pending work.
    if (PhysicsWorld* w = PhysicsWorld::Existing()) w->Flush();
    (void)r;
    // A kinematic body riding in another's compound has a record but no Bullet body of its own, so
    // it gets null here and callers use their stored fields or the transform.
    return rt->body && rt->inWorld ? rt : nullptr;
}

// Gives 0 for a frozen axis and 1 for a free one, to be multiplied in per axis: with
// FreezePositionY set the factor is (1, 0, 1), and a velocity of (3, 5, 2) becomes (3, 0, 2).
btVector3 LinearFactor(const Rigidbody& r) {
    using namespace RigidbodyConstraints;
    int c = r.constraints();
    return btVector3((c & FreezePositionX) ? 0 : 1, (c & FreezePositionY) ? 0 : 1, (c & FreezePositionZ) ? 0 : 1);
}
btVector3 AngularFactor(const Rigidbody& r) {
    using namespace RigidbodyConstraints;
    int c = r.constraints();
    return btVector3((c & FreezeRotationX) ? 0 : 1, (c & FreezeRotationY) ? 0 : 1, (c & FreezeRotationZ) ? 0 : 1);
}
}  // namespace

// RemoveBody clears rt_, so nothing is left to do here if OnDisable ran first. Existing() is used
// because Current() would make a physics world during teardown.
Rigidbody::~Rigidbody() {
    if (rt_)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(*this);
}

// RemoveBody copies the Bullet velocities into velocity_ and angularVelocity_ before letting go,
// so the getters still answer with the last motion.
void Rigidbody::OnDisable() {
    if (rt_)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveBody(*this);
}

void Rigidbody::Changed() {
    if (rt_)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->BodyChanged(*this);
}

// A change rebuilds the body's properties at the next flush, so setting what is already set
// (callers that set a property every step) must cost nothing.
void Rigidbody::SetMass(float m) {
    // The floor keeps force / mass_ in AddForce finite. Clamping before the comparison means a
    // repeated SetMass(0) counts as no change.
    const float mass = std::max(m, 1e-7f);
    if (mass_ == mass) return;
    mass_ = mass;
    Changed();
}
void Rigidbody::SetDrag(float d) {
    // No Changed() is needed: FixedStep reads the drag from this component on every step.
    drag_ = std::max(d, 0.0f);
}
void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
}
void Rigidbody::SetUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    Changed();
}
void Rigidbody::SetKinematic(bool on) {
    if (isKinematic_ == on) return;
    // Must be set before Changed(), because BodyChanged compares it with the state last seen to
    // decide whether bodies move in or out of a compound.
    isKinematic_ = on;
    Changed();
}
void Rigidbody::SetConstraints(int flags) {
    // Bits outside FreezeAll are dropped first, so they can't cause a rebuild.
    const int constraints = flags & RigidbodyConstraints::FreezeAll;
    if (constraints_ == constraints) return;
    constraints_ = constraints;
    Changed();
}
void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
    if (detection_ == m) return;
    detection_ = m;
    Changed();
}
void Rigidbody::SetCollisionGroup(int group) {
    if (collisionGroup_ == group) return;
    collisionGroup_ = group;
    Changed();
}

Vector3 Rigidbody::velocity() const {
    if (BodyRt* b = Live(*this, rt_)) return FromBt(b->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    // Stored before Live() runs its flush, and kept as the answer while there is no built body.
    velocity_ = v;
    BodyRt* b = Live(*this, rt_);
    if (!b || b->builtKinematic) return;
    b->body->setLinearVelocity(ToBt(v) * LinearFactor(*this));
    // A zero velocity doesn't wake the body, so a caller that zeroes it every step lets it stay
    // asleep.
    if (v.sqrMagnitude() > 0) b->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    if (BodyRt* b = Live(*this, rt_)) return FromBt(b->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    BodyRt* b = Live(*this, rt_);
    if (!b || b->builtKinematic) return;
    b->body->setAngularVelocity(ToBt(w) * AngularFactor(*this));
    if (w.sqrMagnitude() > 0) b->body->activate(true);
}

Vector3 Rigidbody::position() const {
    if (BodyRt* b = Live(*this, rt_)) {
        // A pending target wins over Bullet's pose, so a caller reads back what it has just asked
        // for.
        if (b->hasMovePosition) return b->movePosition;
        return FromBt(b->body->getWorldTransform().getOrigin());
    }
    return transform()->position();
}

Quaternion Rigidbody::rotation() const {
    if (BodyRt* b = Live(*this, rt_)) {
        if (b->hasMoveRotation) return b->moveRotation;
        return FromBt(b->body->getWorldTransform().getRotation());
    }
    return transform()->rotation();
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (BodyRt* b = Live(*this, rt_)) {
        // Bullet wants the point relative to the body's origin, in world axes. It adds spin ×
        // offset to the linear velocity: a spin of (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
        btVector3 rel = ToBt(worldPoint) - b->body->getWorldTransform().getOrigin();
        return FromBt(b->body->getVelocityInLocalPoint(rel));
    }
    return velocity_;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    BodyRt* b = Live(*this, rt_);
    if (!b) {
        // Forces add up in pendingForce_, while impulses change velocity_ at once. With mass 2, an
        // Impulse of 4 adds 2 to the velocity and an Acceleration of 3 adds 6 to the pending
        // force.
        switch (mode) {
            case ForceMode::Force: pendingForce_ += force; break;
            case ForceMode::Acceleration: pendingForce_ += force * mass_; break;
            case ForceMode::Impulse: velocity_ += force / mass_; break;
            case ForceMode::VelocityChange: velocity_ += force; break;
        }
        return;
    }
    btRigidBody& body = *b->body;
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: body.applyCentralForce(ToBt(force * mass_)); break;
        case ForceMode::Impulse: body.applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange:
            // Bullet's setLinearVelocity doesn't apply the linear factor as its force and impulse
            // calls do, so frozen axes are masked here.
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(force) * body.getLinearFactor());
            break;
    }
    // Bullet doesn't move a sleeping body, so without this the push would have no effect.
    body.activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (isKinematic_) return;
    BodyRt* b = Live(*this, rt_);
    if (!b) {
        AddForce(force, mode);
        return;
    }
    btRigidBody& body = *b->body;
    btVector3 rel = ToBt(position) - body.getWorldTransform().getOrigin();
    switch (mode) {
        case ForceMode::Force: body.applyForce(ToBt(force), rel); break;
        case ForceMode::Acceleration: body.applyForce(ToBt(force * mass_), rel); break;
        case ForceMode::Impulse: body.applyImpulse(ToBt(force), rel); break;
        // Multiplying by the mass cancels Bullet's division by it: with mass 3, a change of 2
        // becomes an impulse of 6 and adds 2 to the linear velocity.
        case ForceMode::VelocityChange: body.applyImpulse(ToBt(force * mass_), rel); break;
    }
    body.activate(true);
}

void Rigidbody::MovePosition(Vector3 p) {
    if (BodyRt* b = Live(*this, rt_)) {
        // Only records the target, leaving the Bullet pose alone; a later call replaces an earlier
        // one still waiting.
        b->hasMovePosition = true;
        b->movePosition = p;
        return;
    }
    transform()->SetPosition(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (BodyRt* b = Live(*this, rt_)) {
        b->hasMoveRotation = true;
        b->moveRotation = q.normalized();
        return;
    }
    transform()->SetRotation(q);
}

void Rigidbody::Sleep() {
    asleep_ = true;
    BodyRt* b = Live(*this, rt_);
    if (!b || b->builtKinematic) return;
    // Cleared so that the body doesn't resume its old motion when something wakes it.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    asleep_ = false;
    if (BodyRt* b = Live(*this, rt_)) b->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    BodyRt* b = Live(*this, rt_);
    if (!b) return asleep_;
    // A body that Bullet has only marked as wanting to sleep still counts as awake.
    return b->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Describe(Schema<Rigidbody>& s) {
    s.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("constraints", &Rigidbody::constraints_)
        .field("collisionDetectionMode", &Rigidbody::detection_)
        .op("Sleep", &Rigidbody::Sleep)
        .op("WakeUp", &Rigidbody::WakeUp);
}

ENGINE_REGISTER(Rigidbody);

}  // namespace engine
