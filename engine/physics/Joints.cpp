// Joint components: fields and setters; the physics world builds the Bullet constraints.
#include "engine/physics/Joints.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// A non-null rt_ marks a joint the physics world has built. Nothing in Joint assigns it; that is
// left to its friends.
Joint::~Joint() {
    if (rt_)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveJoint(*this);
}

void Joint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddJoint(*this);
}

// RemoveJoint has to leave rt_ null, or the destructor would remove the same joint again after a
// disable.
void Joint::OnDisable() {
    if (rt_)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveJoint(*this);
}

// Does nothing while rt_ is null, so setters called before then only store. Setters assign first
// because JointChanged gets just the joint and reads values from it.
void Joint::Changed() {
    if (rt_)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->JointChanged(*this);
}

// Null is valid and ties the joint to the world.
void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = Ref<Rigidbody>(body);
    Changed();
}
void Joint::SetAnchor(Vector3 a) {
    anchor_ = a;
    Changed();
}
void Joint::SetAxis(Vector3 a) {
    axis_ = a;
    Changed();
}
void Joint::SetEnableCollision(bool on) {
    enableCollision_ = on;
    Changed();
}

// Data members are bound directly, so writes through the schema bypass the setters and Changed().
void Joint::Describe(Schema<Joint>& s) {
    s.field("connectedBody", &Joint::connectedBody_)
        .field("anchor", &Joint::anchor_)
        .field("axis", &Joint::axis_)
        .field("enableCollision", &Joint::enableCollision_);
}

void FixedJoint::Describe(Schema<FixedJoint>& s) { s.inherit<Joint>(); }

void CharacterJoint::SetSwingAxis(Vector3 a) {
    swingAxis_ = a;
    Changed();
}
// Both limits are stored before one Changed(): going from -20..70 to 80..100 separately would
// expose 80..70.
void CharacterJoint::SetTwistLimits(float low, float high) {
    lowTwistLimit_ = low;
    highTwistLimit_ = high;
    Changed();
}
void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
    swing1Limit_ = swing1;
    swing2Limit_ = swing2;
    Changed();
}

void CharacterJoint::Describe(Schema<CharacterJoint>& s) {
    s.inherit<Joint>()
        .field("swingAxis", &CharacterJoint::swingAxis_)
        .field("lowTwistLimit", &CharacterJoint::lowTwistLimit_)
        .field("highTwistLimit", &CharacterJoint::highTwistLimit_)
        .field("swing1Limit", &CharacterJoint::swing1Limit_)
        .field("swing2Limit", &CharacterJoint::swing2Limit_);
}

ENGINE_REGISTER(Joint);
ENGINE_REGISTER(FixedJoint);
ENGINE_REGISTER(CharacterJoint);

}  // namespace engine
