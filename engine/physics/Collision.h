// What OnCollisionEnter/Stay/Exit receive: the other collider, its body and object, the
// contact points and the relative velocity. Valid only during the call; keep Refs, not
// the pointers, if something must outlive it.
#pragma once
#include <vector>
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;          // points away from the other collider, toward this one
    float separation = 0;    // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, if it has one
    Transform* transform = nullptr;  // the other collider's transform
    GameObject* gameObject = nullptr;
    // The other side's velocity minus this side's, as they were before the step.
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;  // empty in an exit

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
