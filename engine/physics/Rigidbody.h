// A body that physics moves: mass, drag, gravity, forces and freezes. The player body,
// enemies, ragdoll limbs, gibs and projectiles carry one. Its colliders are those on its
// object and below (down to the next body). The Transform follows the body after each
// step; moving the Transform by hand teleports the body.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

class PhysicsWorld;
struct PhysicsImpl;
struct BodyRt;

// Force: velocity change = force × step ÷ mass, spread over the next step.
// Acceleration: the same without the mass. Impulse: velocity change = impulse ÷ mass, now.
// VelocityChange: added to the velocity as given, now.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 3 };

// Freeze flags, combined in Rigidbody::constraints.
namespace RigidbodyConstraints {
enum : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
}

enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    // Linear and angular drag: per second, the speed is divided by (1 + drag × step).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    // A kinematic body is moved by its Transform (or MovePosition) and pushes dynamic
    // bodies without being pushed back.
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool on);
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);
    CollisionDetectionMode collisionDetectionMode() const { return detection_; }
    void SetCollisionDetectionMode(CollisionDetectionMode m);
    // Bodies sharing a group other than 0 never collide with one another (their solid
    // colliders; triggers still meet them): a ragdoll's limbs, for instance.
    int collisionGroup() const { return collisionGroup_; }
    void SetCollisionGroup(int group);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 w);
    Vector3 position() const;
    Quaternion rotation() const;
    // The velocity of the body at a world point, rotation included.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // Moves the body to the pose during the next step (kinematic bodies sweep there and
    // push what they meet; dynamic ones are placed there, keeping their velocity).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<Rigidbody>& s);

private:
    friend class PhysicsWorld;
    friend struct BodyRt;
    friend struct PhysicsImpl;
    void Changed();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
    int collisionGroup_ = 0;

    // Held until the body exists in a world, then handed to it.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 pendingForce_;
    bool asleep_ = false;

    BodyRt* rt_ = nullptr;
};

}  // namespace engine
