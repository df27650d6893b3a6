/*
 * Moves and re-parents objects whose position, rotation and scale are stored relative to the
 * parent, building world values by walking up parent_. World setters convert into the parent's
 * space and end in the local setters, which take a new stamp from poseClock through LocalsChanged
 * when the value differs, and raise hasChanged either way. SetParent changes both sides of the
 * parent and child link together, carries the scene down the subtree and tells the engine when the
 * object's activity changes.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Shared by every transform so that a stamp is never handed out twice, whatever the
// consumer compared it with before.
uint64_t poseClock = 0;

// Exact, unlike the vectors' own ==: any change of the stored value may move the pose.
bool SameBits(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool SameBits(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

// A new transform's pose has never been synced by anyone: it takes a stamp of its own.
Transform::Transform() : changeStamp_(++poseClock) {}

// Each parent applies its scale, rotation and position in turn: local (1, 0, 0) under an unrotated
// root at (10, 0, 0) with scale 2 gives (12, 0, 0).
Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion r) {
    // Cancels the parent's rotation from the left, mirroring rotation(): under a parent turned 90
    // degrees about y, a world turn of 120 about y is stored as 30.
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::LocalsChanged() { changeStamp_ = localStamp_ = ++poseClock; }

void Transform::SetLocalPosition(Vector3 p) {
    if (!SameBits(p, localPosition_)) LocalsChanged();
    localPosition_ = p;
    hasChanged = true;
}

void Transform::SetLocalRotation(Quaternion r) {
    // Compared before normalising: normalising a stored rotation again may move its last
    // bit, which would read as a change when a caller writes back what it read.
    if (!SameBits(r, localRotation_)) {
        localRotation_ = r.normalized();
        LocalsChanged();
    }
    hasChanged = true;
}

void Transform::SetLocalScale(Vector3 s) {
    if (!SameBits(s, localScale_)) LocalsChanged();
    localScale_ = s;
    hasChanged = true;
}

Vector3 Transform::lossyScale() const {
    // Multiplied axis by axis with rotations ignored, so it is approximate when a rotated child
    // sits under an unevenly scaled parent.
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undoes TransformPoint in reverse: outermost parent first, then position, rotation and scale.
    // An axis scaled to 0 cannot be undone and gives 0.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    Vector3 v = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vector3 Transform::TransformVector(Vector3 v) const {
    Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    Vector3 r = Quaternion::Inverse(localRotation_) * inParent;
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[i];
}

// Walks one name at a time and takes the first match at each level without backtracking: for
// "Arm/Hand" with two children named Arm, the second is not searched. Objects pending destruction
// are skipped, a trailing slash is ignored and an empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (!c->gameObject()->pendingDestroy() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed before clamping, so the index counts the list without this transform: in A, B, C,
    // moving A to 1 gives B, A, C.
    s.erase(std::find(s.begin(), s.end(), this));
    i = std::clamp(i, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + i, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() : 0); }

bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // Also catches p being this transform. A loop in the chain would keep walks up the parents
    // from ending.
    if (p && p->IsChildOf(this)) {
        Log::Error("cannot parent \"" + name() + "\" under its own descendant \"" + p->name() + "\"");
        return;
    }
    GameObject* go = gameObject();
    bool wasActive = go->activeInHierarchy();
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::find(s.begin(), s.end(), this));
    }
    parent_ = p;
    // A new parent moves the pose, or rewrites the locals to keep it: stale either way.
    LocalsChanged();
    if (p) {
        p->children_.push_back(this);
        // The whole subtree moves to the new parent's scene; with no new parent it keeps the scene
        // it had.
        if (Scene* target = p->gameObject()->scene(); target != go->scene()) {
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->gameObject()->scene_ = target;
                stack.insert(stack.end(), t->children_.begin(), t->children_.end());
            }
        }
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        // Divides the old world scale by the new parent's: 4 under a parent of 2 is stored as 2.
        // Where the parent's is 0, the world value is stored as it is.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    hasChanged = true;

    // Done last, so the engine is told once the hierarchy is complete, and just when the move
    // changed whether the object is active.
    bool nowActive = go->activeInHierarchy();
    if (Engine* e = Engine::instance(); e && wasActive != nowActive) {
        if (nowActive) e->OnActivated(*go);
        else e->OnDeactivated(*go);
    }
}

void Transform::DetachChildren() {
    // SetParent erases from children_, so the loop runs over a copy.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Rotate(Vector3 euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float angle, Space space) {
    if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
    else SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::Translate(Vector3 v, Space space) {
    // Self turns v by the rotation but does not scale it, so a length of 1 moves 1 world unit
    // whatever the transform's own scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

}  // namespace engine
