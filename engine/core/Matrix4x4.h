// Column-vector 4x4 matrices for transforms and cameras; m[row][col].
#pragma once
#include "engine/core/Quaternion.h"

namespace engine {

// In a * b it is b that acts first on a point. TRS keeps the bottom row at 0 0 0 1, which
// MultiplyPoint3x4 takes for granted; Perspective does not.
struct Matrix4x4 {
    // Starts as the identity, so Ortho and Perspective write only the entries that differ.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Rotate(Quaternion r) { return TRS(Vector3::zero(), r, Vector3::one()); }
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }
    // Left-handed perspective looking down +Z, depth mapped to [-1, 1].
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;        // with the perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;     // affine only
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
    // Columns 0 to 2 are where the x, y and z axes end up, scale included; column 3 is the
    // position.
    Vector3 GetColumn3(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
};

}  // namespace engine
