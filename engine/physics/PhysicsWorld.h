// The physics module: owns the Bullet world for one engine. Each fixed step it pushes
// moved transforms and changed bodies into Bullet, steps it by the fixed step, writes the
// bodies' poses back to their transforms, then works out trigger and collision
// enter/stay/exit events from the pairs that overlap. Colliders, bodies and joints register
// themselves here; game code talks to Physics, Rigidbody and the colliders instead.
//
// Ownership: this world owns every Bullet object. A component holds only a handle to its
// run-time record (PhysicsInternal.h), which the world clears when it lets the record go.
//
// Which kinematic bodies stand alone: a kinematic body whose nearest body above it is
// kinematic too rides in the compound of the topmost of them, with no Bullet body of its
// own (a living enemy's limbs make one broadphase entry). Its colliders still answer as its
// own: hits, contacts and attachedRigidbody name it. It leaves, with its joints built, as
// soon as it or a body above it stops being kinematic.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Engine.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;
struct PhysicsImpl;

// What the world holds, for tests and benchmarks.
struct PhysicsStats {
    int broadphaseObjects = 0;  // bodies, triggers and static colliders Bullet tracks
    int broadphasePairs = 0;    // pairs the broadphase made (refused ones are never made)
    int bodiesRiding = 0;       // kinematic bodies carried in another body's compound
    int constraints = 0;        // joints built in Bullet
};

class PhysicsWorld : public Module {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    ModuleOrder order() const override { return ModuleOrder::Physics; }
    void FixedStep(float dt) override;

    // Called by the components from their lifecycle hooks and setters.
    void AddCollider(Collider& c);
    // notify: tell both sides of every pair it was in that the contact is over.
    void RemoveCollider(Collider& c, bool notify = true);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);
    void BodyChanged(Rigidbody& b);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void JointChanged(Joint& j);

    // Builds what registered or changed since the last step.
    void Flush();
    PhysicsStats Stats();

    // The current engine's world, made on first use; null when no engine runs.
    static PhysicsWorld* Current();
    // The current engine's world if it already exists.
    static PhysicsWorld* Existing();

    PhysicsImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsImpl> impl_;
};

}  // namespace engine
