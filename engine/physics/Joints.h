// Joints between the Rigidbody on their object and a connected body (or the world when
// none is set): FixedJoint welds the two; CharacterJoint is the ragdoll joint, a twist
// around its axis and a cone of swing. Enemy ragdolls use them; destroying a joint frees
// the limb.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct PhysicsImpl;
struct JointRt;

class Joint : public Behaviour {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody* body);
    // The pivot, in this body's local space.
    Vector3 anchor() const { return anchor_; }
    void SetAnchor(Vector3 a);
    // The twist axis, in this body's local space.
    Vector3 axis() const { return axis_; }
    void SetAxis(Vector3 a);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<Joint>& s);

protected:
    void Changed();

private:
    friend class PhysicsWorld;
    friend struct JointRt;
    friend struct PhysicsImpl;
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_{1, 0, 0};
    bool enableCollision_ = false;
    JointRt* rt_ = nullptr;
};

class FixedJoint : public Joint {
public:
    static void Describe(Schema<FixedJoint>& s);
};

class CharacterJoint : public Joint {
public:
    // The second swing axis is axis × swingAxis. Limits in degrees.
    Vector3 swingAxis() const { return swingAxis_; }
    void SetSwingAxis(Vector3 a);
    float lowTwistLimit() const { return lowTwistLimit_; }
    float highTwistLimit() const { return highTwistLimit_; }
    void SetTwistLimits(float low, float high);
    float swing1Limit() const { return swing1Limit_; }
    float swing2Limit() const { return swing2Limit_; }
    void SetSwingLimits(float swing1, float swing2);

    static void Describe(Schema<CharacterJoint>& s);

private:
    friend class PhysicsWorld;
    Vector3 swingAxis_{0, 1, 0};
    float lowTwistLimit_ = -20;
    float highTwistLimit_ = 70;
    float swing1Limit_ = 40;
    float swing2Limit_ = 40;
};

}  // namespace engine
