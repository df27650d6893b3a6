// The physics module: owns the Bullet world for one engine. Each fixed step it pushes
// moved transforms and changed bodies into Bullet, steps it by the fixed step, writes the
// bodies' poses back to their transforms, then works out trigger and collision
// enter/stay/exit events from the pairs that overlap. Colliders, bodies and joints register
// themselves here; game code talks to Physics, Rigidbody and the colliders instead.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Engine.h"

namespace engine {

class Collider;
class Rigidbody;
class Joint;
struct PhysicsImpl;

class PhysicsWorld : public Module {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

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

    // The current engine's world, made on first use; null when no engine runs.
    static PhysicsWorld* Current();
    // The current engine's world if it already exists.
    static PhysicsWorld* Existing();

    PhysicsImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsImpl> impl_;
};

}  // namespace engine
