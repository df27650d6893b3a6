// Position, rotation and scale in a parent chain. World values are worked out from the
// locals on demand.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World = 0, Self = 1 };

class Transform final : public Component {
public:
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion r);
    void SetPositionAndRotation(Vector3 p, Quaternion r);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion r);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }
    void SetUp(Vector3 u) { SetRotation(Quaternion::FromToRotation(Vector3::up(), u)); }

    Transform* parent() const { return parent_; }
    void SetParent(Transform* p, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names joined by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* p) const;  // true for itself too
    void DetachChildren();

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }
    void Rotate(Vector3 euler, Space space = Space::Self);
    void Rotate(Vector3 axis, float angle, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void Translate(Vector3 v, Space space = Space::Self);

    // Set on every change of this transform's locals; readers clear it.
    bool hasChanged = true;

    // A new value of one rising counter once the world pose may have changed (locals set to other values, a new
    // parent, an ancestor's change), else the same; a consumer keeps the one it last synced (0: never) and compares.
    // Every change takes a value above all handed out before, so the latest on the way up is new
    // exactly when something on it changed: a move costs one store however large the tree below.
    uint64_t poseStamp() const {
        uint64_t s = changeStamp_;
        for (const Transform* p = parent_; p; p = p->parent_) s = s > p->changeStamp_ ? s : p->changeStamp_;
        return s;
    }
    // The same clock's value at the last change of this transform's own locals or parent,
    // not its ancestors': what moved it relative to an ancestor.
    uint64_t localStamp() const { return localStamp_; }

    Transform();

private:
    friend class Engine;
    friend class GameObject;
    void LocalsChanged();

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // The clock at this transform's making or its last own change: what poseStamp reads.
    uint64_t changeStamp_;
    uint64_t localStamp_ = 0;
};

}  // namespace engine
