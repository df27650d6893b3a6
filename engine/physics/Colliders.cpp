// Collider components: their fields, setters and the measurements made on their shapes
// (bounds, closest points, triangles). The physics world builds Bullet shapes from the
// same scaled description.
#include <algorithm>
#include <cmath>
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

// Below this a dimension is treated as this, so that flat or zero-sized colliders still
// make valid shapes (metres).
constexpr float kMinDimension = 1e-3f;
// Segments around curved shapes in the triangles handed to navigation.
constexpr int kCurveSegments = 8;

// One walk up the chain instead of three (position, rotation and scale each walk it), with
// the very arithmetic, in the very order, that Transform uses: the same bits come out.
Pose WorldPose(const Transform& t) {
    constexpr int kChain = 32;  // deeper chains take the three walks
    const Transform* chain[kChain];
    int depth = 0;
    // Fills chain from the object up to its root, so chain[0] is t itself. A chain of exactly 32
    // transforms still fits; a 33rd sends the call to the three separate walks.
    for (const Transform* x = &t; x; x = x->parent()) {
        if (depth == kChain) return {t.position(), t.rotation(), t.lossyScale()};
        chain[depth++] = x;
    }
    Pose p;
    // Position is carried from the leaf upwards: each parent scales it, rotates it and then adds
    // its own offset. A child at (1, 0, 0) under an unrotated parent at (10, 0, 0) with scale 2
    // ends at (12, 0, 0).
    p.position = t.localPosition();
    for (int i = 1; i < depth; ++i)
        p.position = chain[i]->localRotation() * Vector3::Scale(chain[i]->localScale(), p.position) + chain[i]->localPosition();
    // Rotation and scale go the other way, from the root down, because quaternion products depend
    // on order. Scale is a plain product per axis, so skew from rotated, unevenly scaled parents
    // is not represented.
    p.rotation = chain[depth - 1]->localRotation();
    p.scale = chain[depth - 1]->localScale();
    for (int i = depth - 2; i >= 0; --i) {
        p.rotation = p.rotation * chain[i]->localRotation();
        p.scale = Vector3::Scale(p.scale, chain[i]->localScale());
    }
    return p;
}

bool NearlySamePose(const Pose& a, const Pose& b) {
    // Far below anything a game moves on purpose, far above float noise of re-reading a
    // pose through a parent chain.
    constexpr float kPositionTolerance = 1e-5f;
    // Compared with 1 - |dot|, which for a small angle is about the angle squared over 8; 1e-7 is
    // therefore roughly 0.05 degrees.
    constexpr float kRotationTolerance = 1e-7f;
    constexpr float kScaleTolerance = 1e-6f;
    if ((a.position - b.position).sqrMagnitude() > kPositionTolerance * kPositionTolerance) return false;
    // q and -q are the same rotation, so the sign of the dot product is dropped; otherwise an
    // unchanged pose could count as moved.
    if (1.0f - std::fabs(Quaternion::Dot(a.rotation, b.rotation)) > kRotationTolerance) return false;
    return (a.scale - b.scale).sqrMagnitude() <= kScaleTolerance * kScaleTolerance;
}

static Vector3 AbsV(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Bakes the world scale into the collider's dimensions, leaving only rotation and position to
// apply afterwards. Bounds, closest points and triangles of the primitive shapes start here, so
// they agree on sizes. The casts rely on shape() matching the concrete class.
ScaledShape ScaleShape(const Collider& c, Vector3 scale) {
    ScaledShape s;
    s.kind = c.shape();
    s.scale = scale;
    Vector3 a = AbsV(scale);
    switch (s.kind) {
        case ColliderShape::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            // The centre keeps the sign of the scale, so a mirrored object mirrors its offset,
            // while the extents use absolute values. Scale (-2, 1, 1) with centre (1, 0, 0) and
            // size 1 gives centre (-2, 0, 0) and half extents (1, 0.5, 0.5).
            s.center = Vector3::Scale(scale, b.center());
            s.halfExtents = Vector3::Max(AbsV(Vector3::Scale(a, b.size())) * 0.5f,
                                         Vector3(kMinDimension, kMinDimension, kMinDimension));
            break;
        }
        case ColliderShape::Sphere: {
            auto& sp = static_cast<const SphereCollider&>(c);
            s.center = Vector3::Scale(scale, sp.center());
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 3, 2) becomes 1.5.
            s.radius = std::max(std::fabs(sp.radius()) * std::max({a.x, a.y, a.z}), kMinDimension);
            break;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            s.center = Vector3::Scale(scale, cap.center());
            // Describe exposes direction_ itself, so a value that SetDirection would refuse can
            // still arrive here; the clamp keeps the axis indexing below in range.
            s.axis = std::clamp(cap.direction(), 0, 2);
            float along = a[s.axis];
            float across = std::max(a[(s.axis + 1) % 3], a[(s.axis + 2) % 3]);
            s.radius = std::max(std::fabs(cap.radius()) * across, kMinDimension);
            // Height follows the long axis and radius the larger of the other two, so the radius
            // can outgrow the height. Radius 0.5 and height 2 at scale (3, 1, 1) give radius 1.5
            // and height raised from 2 to 3, a plain sphere. Later code relies on height / 2 -
            // radius not being negative.
            s.height = std::max(std::fabs(cap.height()) * along, 2.0f * s.radius);
            break;
        }
        case ColliderShape::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            // Only a pointer to the collider is kept and the vertices stay unscaled, so the
            // ScaledShape must not outlive the collider, and its users apply s.scale themselves.
            s.mesh = &m;
            s.convex = m.convex();
            break;
        }
    }
    return s;
}

// ---------------------------------------------------------------------------------------
// Closest points

static Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    // Projects p onto the line and clamps to the ends: from (0, 0, 0) to (4, 0, 0), the point (1,
    // 3, 0) gives t = 4 / 16 = 0.25 and so (1, 0, 0). A zero-length segment, as in a capsule
    // shrunk to a sphere, answers a instead of dividing by zero.
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    float t = len2 > 0 ? std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

// Finds which feature of the triangle p lies nearest to, testing corners and edges before the
// face. The tests build on each other's dot products, and the last lines are reached only when no
// corner or edge claimed the point, so keep their order.
static Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, which makes the quotient the fraction of the way
    // from a to b. The ac and bc edges work the same way.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // The projection falls inside the face, and va, vb and vc are the unnormalised weights of the
    // corners. With a = (0, 0, 0), b = (4, 0, 0), c = (0, 4, 0) and p = (1, 1, 5) they are 128, 64
    // and 64, so the result is a + ab / 4 + ac / 4 = (1, 1, 0).
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

Vector3 ClosestPointOnHull(const std::vector<Vector3>& points, const Pose& pose, Vector3 p);  // PhysicsWorld.cpp

// Takes a shape whose scale is already baked in and uses only the position and rotation of pose.
// Points inside a box, sphere or capsule come back unchanged.
Vector3 ClosestPointOn(const ScaledShape& s, const Pose& pose, Vector3 p) {
    Vector3 center = pose.position + pose.rotation * s.center;
    switch (s.kind) {
        case ColliderShape::Box: {
            Quaternion inv = Quaternion::Inverse(pose.rotation);
            Vector3 local = inv * (p - center);
            // In the box's own frame the nearest point is a clamp per axis: half extents (1, 1, 1)
            // and local (3, 0.5, 0) give (1, 0.5, 0). If the clamp changes nothing, p itself is
            // returned rather than a copy that has been rotated there and back.
            Vector3 clamped = Vector3::Max(-s.halfExtents, Vector3::Min(s.halfExtents, local));
            if (clamped == local) return p;
            return center + pose.rotation * clamped;
        }
        case ColliderShape::Sphere: {
            Vector3 d = p - center;
            float m = d.magnitude();
            // Passing this test means m exceeds the radius, which ScaleShape keeps at
            // kMinDimension or more, so the division below cannot be by zero.
            if (m <= s.radius) return p;
            return center + d * (s.radius / m);
        }
        case ColliderShape::Capsule: {
            Vector3 axis;
            axis[s.axis] = 1;
            // Runs from the centre to the middle of one end cap. A capsule is every point within
            // the radius of this inner segment, so after ClosestOnSegment the rest is the sphere
            // case.
            Vector3 half = pose.rotation * axis * (s.height * 0.5f - s.radius);
            Vector3 onAxis = ClosestOnSegment(center - half, center + half, p);
            Vector3 d = p - onAxis;
            float m = d.magnitude();
            if (m <= s.radius) return p;
            return onAxis + d * (s.radius / m);
        }
        case ColliderShape::Mesh: {
            const auto& v = s.mesh->vertices();
            const auto& t = s.mesh->triangles();
            // With no vertices there is no surface to answer from, so the object's position stands
            // in; world(0) below would read past the end.
            if (v.empty()) return pose.position;
            auto world = [&](int i) { return pose.position + pose.rotation * Vector3::Scale(s.scale, v[static_cast<size_t>(i)]); };
            if (s.convex) {
                std::vector<Vector3> scaled;
                scaled.reserve(v.size());
                // The points get the scale but not the rotation or position, which go to
                // ClosestPointOnHull separately in pose.
                for (const Vector3& x : v) scaled.push_back(Vector3::Scale(s.scale, x));
                return ClosestPointOnHull(scaled, pose, p);
            }
            // Starting from vertex 0 gives an answer even when the mesh has no usable triangle.
            // The loop then tries every valid triangle, so the cost grows with the mesh; squared
            // distances are enough for comparing.
            Vector3 best = world(0);
            float bestD = (best - p).sqrMagnitude();
            int n = static_cast<int>(v.size());
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                // Triangles can come from the schema field without the filtering SetMesh does, so
                // bad indices are skipped here before they reach the vertex list.
                if (t[i] < 0 || t[i] >= n || t[i + 1] < 0 || t[i + 1] >= n || t[i + 2] < 0 || t[i + 2] >= n) continue;
                Vector3 q = ClosestOnTriangle(p, world(t[i]), world(t[i + 1]), world(t[i + 2]));
                float d = (q - p).sqrMagnitude();
                if (d < bestD) {
                    bestD = d;
                    best = q;
                }
            }
            return best;
        }
    }
    return p;
}

// ---------------------------------------------------------------------------------------
// Collider

Collider::~Collider() {
    // Half destroyed by now: nobody may be handed this collider in an exit.
    if (rt_)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveCollider(*this, false);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(*this);
}

void Collider::OnDisable() {
    // rt_ is null for a collider that is in no physics world, and then there is nothing to remove.
    if (rt_)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->RemoveCollider(*this);
}

// Setters store the new value first and then call this, so that the world sees the new fields.
// Outside a world it does nothing; the stored values remain for when the collider is added.
void Collider::ShapeChanged() {
    if (rt_)
        if (PhysicsWorld* w = PhysicsWorld::Existing()) w->ColliderChanged(*this);
}

void Collider::SetTrigger(bool value) {
    // Setting the same value again must not cost a rebuild; the other setters pass every call on.
    if (isTrigger_ == value) return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetFriction(float value) {
    // Negative friction becomes 0, with no upper limit. Bounciness is held to 0..1, so 1.5 is
    // stored as 1.
    friction_ = std::max(0.0f, value);
    ShapeChanged();
}

void Collider::SetBounciness(float value) {
    bounciness_ = std::clamp(value, 0.0f, 1.0f);
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Once built, the physics side knows the answer, and a null body means static. While rt_ is
    // missing or dirty that link may be out of date, so the hierarchy is searched instead.
    if (rt_ && !rt_->dirty) return rt_->body ? rt_->body->owner : nullptr;
    // Not built yet: the body it is about to join.
    for (Transform* t = transform(); t; t = t->parent()) {
        // An inactive object is passed over, not treated as the end of the search: an enabled body
        // further up can still claim the collider.
        if (!t->gameObject()->activeInHierarchy()) continue;
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->enabled()) return rb;
    }
    return nullptr;
}

// Worked out afresh from the Transform on each call and not from the physics world, so it also
// works on a collider that is disabled or has just been moved.
Bounds Collider::bounds() const {
    Pose pose = WorldPose(*transform());
    ScaledShape s = ScaleShape(*this, pose.scale);
    Vector3 center = pose.position + pose.rotation * s.center;
    Bounds b(center, Vector3::zero());
    auto addBox = [&](Vector3 c, Vector3 half) {
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the sign on x, y and z, so i = 5 is (+x, -y, +z). All
            // eight corners are rotated because any of them may be the outermost one along a world
            // axis.
            Vector3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
            b.Encapsulate(c + pose.rotation * corner);
        }
    };
    switch (s.kind) {
        case ColliderShape::Box: addBox(center, s.halfExtents); break;
        case ColliderShape::Sphere: b.extents = Vector3(s.radius, s.radius, s.radius); break;
        case ColliderShape::Capsule: {
            Vector3 axis;
            axis[s.axis] = 1;
            Vector3 half = pose.rotation * axis * (s.height * 0.5f - s.radius);
            Vector3 r(s.radius, s.radius, s.radius);
            // Boxes the two cap centres, then grows by the radius on every side. An upright
            // capsule of radius 0.5 and height 2 has its cap centres at y = -0.5 and 0.5, giving
            // -1 to 1 in y and -0.5 to 0.5 in x and z.
            b.SetMinMax(Vector3::Min(center - half, center + half) - r, Vector3::Max(center - half, center + half) + r);
            break;
        }
        case ColliderShape::Mesh: {
            const auto& v = s.mesh->vertices();
            if (v.empty()) break;
            // Starts again from the first vertex, because the box made above holds the shape's
            // centre, which may lie well away from the mesh. An empty mesh keeps that zero-sized
            // box.
            b = Bounds(pose.position + pose.rotation * Vector3::Scale(s.scale, v[0]), Vector3::zero());
            for (const Vector3& x : v) b.Encapsulate(pose.position + pose.rotation * Vector3::Scale(s.scale, x));
            break;
        }
    }
    return b;
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
    Pose pose = WorldPose(*transform());
    // The scale goes into the shape and the same pose then places it, so both come from a single
    // reading of the Transform.
    return ClosestPointOn(ScaleShape(*this, pose.scale), pose, position);
}

void Collider::AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const {
    Pose pose = WorldPose(*transform());
    // Remembers where the new vertices begin, so that anything the caller had already collected is
    // not moved a second time. Scale is left out of the transform below because
    // AppendLocalTriangles has applied it.
    size_t first = verts.size();
    AppendLocalTriangles(verts, indices);
    for (size_t i = first; i < verts.size(); ++i) verts[i] = pose.position + pose.rotation * verts[i];
}

void Collider::Describe(Schema<Collider>& s) {
    // Registers the members themselves, not the setters, so the limits in SetFriction and
    // SetBounciness are not part of this path.
    s.field("isTrigger", &Collider::isTrigger_)
        .field("friction", &Collider::friction_)
        .field("bounciness", &Collider::bounciness_);
}

// ---------------------------------------------------------------------------------------
// Triangles. Local means in the transform's rotated frame with its scale already applied,
// so that curved shapes stay round the way physics sees them.

namespace {
// Orients every triangle appended since firstIndex so that its front faces away from the
// convex shape's centre.
void OrientOutward(std::vector<Vector3>& v, std::vector<int>& idx, size_t firstIndex, Vector3 center) {
    for (size_t i = firstIndex; i + 2 < idx.size(); i += 3) {
        Vector3 a = v[static_cast<size_t>(idx[i])], b = v[static_cast<size_t>(idx[i + 1])],
                c = v[static_cast<size_t>(idx[i + 2])];
        // The cross product points out of the front face. If it leans towards the centre, seen
        // from the triangle's middle, swapping two indices turns the face round without touching
        // the vertices. This holds only for a convex shape with center inside it.
        Vector3 n = Vector3::Cross(b - a, c - a);
        if (Vector3::Dot(n, (a + b + c) / 3.0f - center) < 0) std::swap(idx[i + 1], idx[i + 2]);
    }
}

// A sphere or capsule: rings of points between two poles along axis, the upper half
// shifted up and the lower half down by halfSegment.
void AppendRounded(std::vector<Vector3>& v, std::vector<int>& idx, Vector3 center, float radius,
                   float halfSegment, int axis) {
    size_t firstIndex = idx.size();
    int base = static_cast<int>(v.size());
    const int rings = kCurveSegments / 2;  // per hemisphere, pole excluded
    auto at = [&](Vector3 local) {
        Vector3 p;
        // Local y is laid on the chosen axis and x and z on the two that follow. This mapping
        // mirrors the points, so the winding of the triangles below is settled only by
        // OrientOutward at the end.
        p[axis] = local.y;
        p[(axis + 1) % 3] = local.x;
        p[(axis + 2) % 3] = local.z;
        return center + p;
    };
    v.push_back(at({0, radius + halfSegment, 0}));  // top pole
    // Ring rows from top to bottom; a capsule doubles the equator to open its cylinder.
    std::vector<float> lat, shift;
    // With four rings per hemisphere the upper latitudes are 67.5, 45, 22.5 and 0 degrees, ending
    // on the equator.
    for (int r = 1; r <= rings; ++r) {
        lat.push_back(Mathf::PI * 0.5f * (1.0f - static_cast<float>(r) / rings));
        shift.push_back(halfSegment);
    }
    // A sphere starts below the equator, since a second ring there would only add zero-area
    // triangles. A capsule repeats latitude 0 with the opposite shift, and the band between the
    // two equators is its cylinder. That makes 7 rows for a sphere and 8 for a capsule.
    for (int r = halfSegment > 0 ? 0 : 1; r < rings; ++r) {
        lat.push_back(-Mathf::PI * 0.5f * static_cast<float>(r) / rings);
        shift.push_back(-halfSegment);
    }
    for (size_t r = 0; r < lat.size(); ++r)
        for (int s = 0; s < kCurveSegments; ++s) {
            float lon = 2.0f * Mathf::PI * static_cast<float>(s) / kCurveSegments;
            float c = std::cos(lat[r]);
            // Each point lies on the true surface, so the flat faces between them cut slightly
            // inside the curve.
            v.push_back(at({radius * c * std::cos(lon), radius * std::sin(lat[r]) + shift[r], radius * c * std::sin(lon)}));
        }
    int bottom = static_cast<int>(v.size());
    v.push_back(at({0, -radius - halfSegment, 0}));
    int rows = static_cast<int>(lat.size());
    // Skips the top pole stored at base, and wraps s so that the last segment joins the first:
    // ring(1, 8) is the same vertex as ring(1, 0), base + 9.
    auto ring = [&](int r, int s) { return base + 1 + r * kCurveSegments + (s % kCurveSegments); };
    // Fans close the two ends: the top pole with the first row, the bottom pole with the last.
    for (int s = 0; s < kCurveSegments; ++s) {
        idx.insert(idx.end(), {base, ring(0, s), ring(0, s + 1)});
        idx.insert(idx.end(), {bottom, ring(rows - 1, s + 1), ring(rows - 1, s)});
    }
    // Each cell between neighbouring rows becomes two triangles sharing a diagonal.
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < kCurveSegments; ++s) {
            idx.insert(idx.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
            idx.insert(idx.end(), {ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
        }
    OrientOutward(v, idx, firstIndex, center);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Box, sphere, capsule

void BoxCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}
void BoxCollider::SetSize(Vector3 s) {
    size_ = s;
    ShapeChanged();
}

void BoxCollider::AppendLocalTriangles(std::vector<Vector3>& v, std::vector<int>& idx) const {
    ScaledShape s = ScaleShape(*this, transform()->lossyScale());
    Vector3 h = s.halfExtents;
    // Indices count from the start of the caller's list, so they are offset by the vertices
    // already in it.
    int base = static_cast<int>(v.size());
    size_t firstIndex = idx.size();
    for (int i = 0; i < 8; ++i)
        v.push_back(s.center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Corner numbers follow the sign bits used above, so {0, 1, 3, 2} is the -z side. Each row
    // walks round the edge of its face, which lets the two triangles split it along a diagonal;
    // their facing is corrected afterwards.
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) {
        idx.insert(idx.end(), {base + f[0], base + f[1], base + f[2]});
        idx.insert(idx.end(), {base + f[0], base + f[2], base + f[3]});
    }
    OrientOutward(v, idx, firstIndex, s.center);
}

void BoxCollider::Describe(Schema<BoxCollider>& s) {
    s.inherit<Collider>().field("center", &BoxCollider::center_).field("size", &BoxCollider::size_);
}

void SphereCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}
void SphereCollider::SetRadius(float r) {
    // Stored as given, even if negative or zero; ScaleShape takes the absolute value and applies
    // the minimum.
    radius_ = r;
    ShapeChanged();
}

void SphereCollider::AppendLocalTriangles(std::vector<Vector3>& v, std::vector<int>& idx) const {
    ScaledShape s = ScaleShape(*this, transform()->lossyScale());
    // A zero half segment makes AppendRounded leave out the doubled equator, giving 58 vertices.
    AppendRounded(v, idx, s.center, s.radius, 0, 1);
}

void SphereCollider::Describe(Schema<SphereCollider>& s) {
    s.inherit<Collider>().field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}

void CapsuleCollider::SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
}
void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int axis) {
    // A bad axis is refused and the old one kept, without a rebuild.
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider direction must be 0, 1 or 2; got " + std::to_string(axis));
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

void CapsuleCollider::AppendLocalTriangles(std::vector<Vector3>& v, std::vector<int>& idx) const {
    ScaledShape s = ScaleShape(*this, transform()->lossyScale());
    // The straight half length excludes the caps: height 2 and radius 0.5 pass 0.5. ScaleShape's
    // lower limit on height keeps it from going negative.
    AppendRounded(v, idx, s.center, s.radius, s.height * 0.5f - s.radius, s.axis);
}

void CapsuleCollider::Describe(Schema<CapsuleCollider>& s) {
    s.inherit<Collider>()
        .field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

// ---------------------------------------------------------------------------------------
// Mesh

void MeshCollider::SetConvex(bool value) {
    convex_ = value;
    ShapeChanged();
}

// Replaces the whole mesh. Triangles with an index outside the new vertex list are dropped and
// counted, and the rest keep their order. Indices left over after the last full triple are ignored
// with an error, so 7 indices yield at most two triangles.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    int n = static_cast<int>(vertices.size());
    std::vector<int> kept;
    kept.reserve(triangles.size());
    size_t dropped = 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || a >= n || b < 0 || b >= n || c < 0 || c >= n) {
            ++dropped;
            continue;
        }
        kept.insert(kept.end(), {a, b, c});
    }
    if (triangles.size() % 3 != 0) Log::Error("MeshCollider on \"" + name() + "\": index count is not a multiple of 3");
    if (dropped)
        Log::Error("MeshCollider on \"" + name() + "\": dropped " + std::to_string(dropped) +
                   " triangles with indices outside the vertex list");
    // Both lists are in place before ShapeChanged, so a rebuild cannot pair new vertices with old
    // triangles.
    vertices_ = std::move(vertices);
    triangles_ = std::move(kept);
    ShapeChanged();
}

void MeshCollider::AppendLocalTriangles(std::vector<Vector3>& v, std::vector<int>& idx) const {
    Vector3 scale = transform()->lossyScale();
    int base = static_cast<int>(v.size());
    int n = static_cast<int>(vertices_.size());
    for (const Vector3& x : vertices_) v.push_back(Vector3::Scale(scale, x));
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Checked again because vertices_ and triangles_ can be filled through Describe, past
        // SetMesh. Without it a bad index plus base could point at another collider's vertices in
        // the shared list.
        if (a < 0 || a >= n || b < 0 || b >= n || c < 0 || c >= n) continue;
        idx.insert(idx.end(), {base + a, base + b, base + c});
    }
}

void MeshCollider::Describe(Schema<MeshCollider>& s) {
    s.inherit<Collider>()
        .field("convex", &MeshCollider::convex_)
        .field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_);
}

ENGINE_REGISTER(Collider);
ENGINE_REGISTER(BoxCollider);
ENGINE_REGISTER(SphereCollider);
ENGINE_REGISTER(CapsuleCollider);
ENGINE_REGISTER(MeshCollider);

}  // namespace engine
