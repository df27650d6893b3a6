// Out-of-line math: the rotation conversions and matrix algebra.
#include "engine/core/Math.h"

namespace engine {

// Turns a toward b along the arc between them while the length goes evenly from one to the other.
// From (2, 0, 0) to (0, 4, 0) at t 0.5 the direction is 45 degrees and the length 3, about (2.12,
// 2.12, 0).
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    // A vector of no length has no direction to turn from, so the blend is a straight line.
    if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // The part of nb at right angles to na, which is the way the turn sets out.
    Vector3 rel = nb - na * dot;
    if (rel.sqrMagnitude() < 1e-12f) {
        if (dot > 0) return Lerp(a, b, t);
        // Opposite vectors: turn about any axis perpendicular to a.
        Vector3 axis = Cross(na, Vector3::up());
        // With na along up the first cross product is near zero and cannot be normalized.
        if (axis.sqrMagnitude() < 1e-6f) axis = Cross(na, Vector3::right());
        rel = axis.normalized();
    } else {
        rel = rel.normalized();
    }
    return (na * std::cos(theta) + rel * std::sin(theta)) * Mathf::LerpUnclamped(ma, mb, t);
}

// Direction and length move under separate limits. (1, 0, 0) toward (0, 3, 0) with a quarter of PI
// and 0.5 gives length 1.5 at 45 degrees.
Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadians, float maxMagnitude) {
    float mc = current.magnitude(), mt = target.magnitude();
    if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitude);
    Vector3 nc = current / mc, nt = target / mt;
    float angle = std::acos(Mathf::Clamp(Dot(nc, nt), -1.0f, 1.0f));
    float mag = Mathf::MoveTowards(mc, mt, maxMagnitude);
    // Within reach the target's own direction is returned, so repeated calls settle on it exactly.
    if (angle <= maxRadians || angle < 1e-6f) return nt * mag;
    Vector3 axis = Cross(nc, nt);
    // Opposite vectors leave no cross product to turn about; a perpendicular axis is picked
    // instead.
    if (axis.sqrMagnitude() < 1e-12f) {
        axis = Cross(nc, Vector3::up());
        if (axis.sqrMagnitude() < 1e-6f) axis = Cross(nc, Vector3::right());
    }
    return (Quaternion::AngleAxis(maxRadians * Mathf::Rad2Deg, axis.normalized()) * nc) * mag;
}

// The axis may have any length; one too short to normalize gives no rotation. The parts hold the
// half angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() < 1e-12f) return identity();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // A product applies its right factor first, so this order is what makes z turn first and y
    // last. eulerAngles takes rotations apart in the same order, so the two must change together.
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) * AngleAxis(z, Vector3::forward());
}

// Rotation whose matrix has the three axes as columns. They must be unit length, at right angles,
// and with xa cross ya equal to za.
static Quaternion FromBasis(Vector3 xa, Vector3 ya, Vector3 za) {
    float m00 = xa.x, m01 = ya.x, m02 = za.x;
    float m10 = xa.y, m11 = ya.y, m12 = za.y;
    float m20 = xa.z, m21 = ya.z, m22 = za.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch works out one component from the diagonal and divides by s, four times that
    // component. Choosing by trace and largest diagonal entry keeps s well away from zero. A half
    // turn about x has trace -1 and m00 1, so s is 4 and x is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

// Builds a basis with z along forward. Since y is recomputed from z and x, up only has to hint at
// the upward side and need not be perpendicular to forward.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.normalized();
    if (z.sqrMagnitude() < 1e-12f) return identity();
    Vector3 x = Vector3::Cross(up, z);
    if (x.sqrMagnitude() < 1e-12f) {
        // Looking straight along up: any right vector will do.
        x = Vector3::Cross(Vector3::forward(), z);
        // Reached when z also lies along the forward axis, for instance when up and forward are
        // both (0, 0, 1).
        if (x.sqrMagnitude() < 1e-12f) x = Vector3::right();
    }
    x = x.normalized();
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

// Shortest turn that carries one direction onto the other; lengths do not matter. If either vector
// is zero, d and c are zero and the result is the identity.
Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    if (d > 0.999999f) return identity();
    // For opposite directions c and 1 + d both vanish, so a half turn about an axis perpendicular
    // to a is built directly.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and w is 1 + cos, which is the half angle's ratio once
    // normalized. Right to up gives (0, 0, 1, 1), a quarter turn about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Dividing by the squared length makes this undo q even when q is not of unit length.
Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n < 1e-12f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Turns at an even rate between unit quaternions; t outside 0 to 1 carries on past the ends. From
// identity to 90 degrees about y at 0.5, theta is 45 degrees, both weights are 0.541 and the
// result is 45 degrees about y.
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations s approaches zero, so a straight blend replaces the division.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Follows the same path as Slerp without the trigonometry, but its turning speed is not quite
// even.
Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as the same rotation, and the cap keeps acos in its
    // domain.
    float d = Mathf::Min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // Differences below about 0.16 degrees come out as exactly 0, which RotateTowards relies on to
    // finish.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The limit becomes a share of the whole angle: 30 of 90 degrees is t 1/3. The cap at 1 stops
    // it at the target.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

// Expects a unit quaternion. A quarter turn about up takes forward to right: t is (1.414, 0, 0), v
// + t * w is (1, 0, 1), and the last term removes the z.
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

static float NormalizeDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself; snapping to 0 keeps the result below
    // 360.
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

// Reads the angles from the matrix entries the rotation would have. They may differ from those
// given to Euler yet mean the same turn: (100, 0, 0) comes back as (80, 180, 180).
Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    float r02 = 2 * (q.x * q.z + q.w * q.y);
    float r12 = 2 * (q.y * q.z - q.w * q.x);
    float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float r10 = 2 * (q.x * q.y + q.w * q.z);
    float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float r20 = 2 * (q.x * q.z - q.w * q.y);
    float ex, ey, ez;
    float s = Mathf::Clamp(-r12, -1.0f, 1.0f);
    ex = std::asin(s);
    if (std::fabs(s) < 0.99999f) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Looking straight up or down, y and z turn about the same line, so z is set to 0 and y
        // takes the whole turn.
        ey = std::atan2(-r20, r00);
        ez = 0;
    }
    return {NormalizeDegrees(ex * Mathf::Rad2Deg), NormalizeDegrees(ey * Mathf::Rad2Deg),
            NormalizeDegrees(ez * Mathf::Rad2Deg)};
}

// Scales first, then rotates, then moves. Point (1, 0, 0) with scale 2, a quarter turn about y and
// t (0, 0, 5) goes to (2, 0, 0), (0, 0, -2) and finally (0, 0, 3).
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 o;
    Vector3 cx = r * Vector3{s.x, 0, 0};
    Vector3 cy = r * Vector3{0, s.y, 0};
    Vector3 cz = r * Vector3{0, 0, s.z};
    o.m[0][0] = cx.x; o.m[0][1] = cy.x; o.m[0][2] = cz.x; o.m[0][3] = t.x;
    o.m[1][0] = cx.y; o.m[1][1] = cy.y; o.m[1][2] = cz.y; o.m[1][3] = t.y;
    o.m[2][0] = cx.z; o.m[2][1] = cy.z; o.m[2][2] = cz.z; o.m[2][3] = t.z;
    o.m[3][0] = 0; o.m[3][1] = 0; o.m[3][2] = 0; o.m[3][3] = 1;
    return o;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    Matrix4x4 o;
    float c = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    o.m[0][0] = c / aspect; o.m[1][1] = c;
    o.m[2][2] = (f + n) / (f - n); o.m[2][3] = -2.0f * f * n / (f - n);
    // This row puts the view depth in w, so the later divide shrinks far things. With n 1 and f 3,
    // depth 1 gives -1 / 1 and depth 3 gives 3 / 3.
    o.m[3][2] = 1.0f; o.m[3][3] = 0.0f;
    return o;
}

// Maps each range linearly to [-1, 1]; with l 0 and r 800, x 400 lands on 0. The bottom row stays
// that of the identity, so w remains 1. No range may be empty.
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 o;
    o.m[0][0] = 2 / (r - l); o.m[0][3] = -(r + l) / (r - l);
    o.m[1][1] = 2 / (t - b); o.m[1][3] = -(t + b) / (t - b);
    o.m[2][2] = 2 / (f - n); o.m[2][3] = -(f + n) / (f - n);
    return o;
}

// The product applies o first and this matrix second.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
            m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p, 1.0f};
    // A w of zero has no finite point; the coordinates are then returned undivided.
    float w = r.w != 0 ? r.w : 1.0f;
    return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the translation column, as a direction has no place. Scale still applies, so the
// length may change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

Matrix4x4 Matrix4x4::inverse() const {
    // Gauss-Jordan with partial pivoting; a singular matrix gives the identity back.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // The left half holds the matrix and the right half the identity; row steps that turn
            // the left into the identity turn the right into the inverse.
            a[i][j] = m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int p = c;
        // Taking the largest entry as pivot limits rounding error and lets a matrix with a zero on
        // its diagonal still be inverted.
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
        if (std::fabs(a[p][c]) < 1e-12) return identity();
        if (p != c)
            for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
        double inv = 1.0 / a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // Copied first, because the loop below overwrites a[r][c] while the factor is still
            // needed.
            double f = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    Matrix4x4 o;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) o.m[i][j] = static_cast<float>(a[i][j + 4]);
    return o;
}

}  // namespace engine
