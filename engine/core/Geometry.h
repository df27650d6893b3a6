// Rays and axis-aligned boxes: what cameras make, what physics queries take, and what
// colliders and renderers report as their bounds.
#pragma once
#include <cmath>
#include <limits>
#include <utility>
#include "engine/core/Vector.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};  // always unit length, or zero when made from a zero vector

    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    // The constructor normalises the direction, so distance is in world units.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // mn must not exceed mx on any axis; negative extents would make Contains fail for all points.
    void SetMinMax(Vector3 mn, Vector3 mx) {
        extents = (mx - mn) * 0.5f;
        center = mn + extents;
    }
    void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        // Adding two opposite corners is enough, because both boxes are axis-aligned.
        Encapsulate(b.min());
        Encapsulate(b.max());
    }
    // amount is added to the full size, so each face moves out by half of it.
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }

    bool Contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    // Boxes that merely touch count as intersecting.
    bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // Clamps each axis to the box. A point inside comes back unchanged, which makes SqrDistance 0.
    Vector3 ClosestPoint(Vector3 p) const { return Vector3::Max(min(), Vector3::Min(max(), p)); }
    float SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).sqrMagnitude(); }

    // Slab test; distance is 0 when the ray starts inside.
    bool IntersectRay(const Ray& r, float* distance = nullptr) const {
        // Starting tmin at 0 rules out boxes behind the origin.
        float tmin = 0, tmax = std::numeric_limits<float>::infinity();
        Vector3 a = min(), b = max();
        for (int i = 0; i < 3; ++i) {
            float o = r.origin[i], d = r.direction[i];
            // A ray parallel to this pair of faces never crosses them, so it can hit only if its
            // origin lies between them; this also avoids dividing by zero.
            if (std::fabs(d) < 1e-12f) {
                if (o < a[i] || o > b[i]) return false;
                continue;
            }
            float t1 = (a[i] - o) / d, t2 = (b[i] - o) / d;
            if (t1 > t2) std::swap(t1, t2);
            // The ray is inside the box while it is inside all three slabs, so the latest entry
            // and earliest exit count. From x = 0 along +x, a box spanning 2 to 4 gives t1 = 2, t2
            // = 4 and distance 2.
            tmin = std::fmax(tmin, t1);
            tmax = std::fmin(tmax, t2);
            if (tmin > tmax) return false;
        }
        if (distance) *distance = tmin;
        return true;
    }
};

}  // namespace engine
