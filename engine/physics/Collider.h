// Colliders: the shapes physics sees. A collider belongs to the nearest enabled Rigidbody
// on its object or above it; without one it is static. It follows its Transform, scale
// included. Level data sets the fields by name; game code changes them through the setters,
// which act at once.
#pragma once
#include <vector>
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct PhysicsImpl;
struct ColliderRt;

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool value);
    // Friction pairs average; bounce takes the larger of the two.
    float friction() const { return friction_; }
    void SetFriction(float value);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float value);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider as it stands now.
    Bounds bounds() const;
    // The collider's surface point nearest to position, or position itself when it lies
    // inside a convex collider. Mesh colliders always answer a surface point.
    Vector3 ClosestPoint(Vector3 position) const;
    Vector3 ClosestPointOnBounds(Vector3 position) const { return bounds().ClosestPoint(position); }

    // The collider's surface as world-space triangles, appended (front faces wind clockwise
    // seen from outside). Curved shapes come out as a coarse mesh.
    void AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const;

    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<Collider>& s);

protected:
    // Shape or placement changed: rebuild the physics shape.
    void ShapeChanged();
    // The same triangles in the collider's own space (scale not applied).
    virtual void AppendLocalTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const = 0;

private:
    friend class PhysicsWorld;
    friend struct ColliderRt;
    friend struct PhysicsImpl;
    friend class Physics;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    ColliderRt* rt_ = nullptr;  // set while the collider is in a physics world
};

class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);

    ColliderShape shape() const override { return ColliderShape::Box; }
    static void Describe(Schema<BoxCollider>& s);

protected:
    void AppendLocalTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const override;

private:
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);

    ColliderShape shape() const override { return ColliderShape::Sphere; }
    static void Describe(Schema<SphereCollider>& s);

protected:
    void AppendLocalTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    // Tip to tip, caps included; never less than twice the radius in effect.
    float height() const { return height_; }
    void SetHeight(float h);
    // The long axis: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int axis);

    ColliderShape shape() const override { return ColliderShape::Capsule; }
    static void Describe(Schema<CapsuleCollider>& s);

protected:
    void AppendLocalTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
