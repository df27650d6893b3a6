/*
 * Keeps enabled cameras listed with the render system and converts points between the world, the
 * viewport and screen pixels. Results are worked out on request from the public fields and the
 * transform, with nothing cached, so a changed field counts from the next call. The drawn area in
 * pixels gives the aspect ratio, which the projection matrix and the viewport conversions both
 * use. World to screen and back are chains through the viewport.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include "engine/render/RenderSystem.h"
#include "engine/scene/Schema.h"

namespace engine {

namespace {
// Headless runs measure cameras against the default window size.
constexpr int kDefaultScreenWidth = 1280;
constexpr int kDefaultScreenHeight = 720;

Vector2 ScreenSize() {
    if (RenderSystem* r = RenderSystem::Find())
        return {static_cast<float>(r->screenWidth()), static_cast<float>(r->screenHeight())};
    return {static_cast<float>(kDefaultScreenWidth), static_cast<float>(kDefaultScreenHeight)};
}
}  // namespace

void Camera::OnEnable() { RenderSystem::Get().Add(this); }

// Uses Find, not Get, because the render system may already be gone when a camera is disabled;
// there is then no list to leave.
void Camera::OnDisable() {
    if (RenderSystem* r = RenderSystem::Find()) r->Remove(this);
}

Camera* Camera::main() {
    RenderSystem* r = RenderSystem::Find();
    if (!r) return nullptr;
    for (Camera* c : r->cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    RenderSystem* r = RenderSystem::Find();
    return r ? r->SortedCameras() : std::vector<Camera*>{};
}

// Clamps the two corners rather than the size, so a rect hanging over the edge loses the part
// outside: x -0.25 with width 1 covers 0 to 0.75 of the target.
Rect Camera::pixelRect() const {
    Vector2 full = targetTexture ? Vector2(static_cast<float>(targetTexture->width()), static_cast<float>(targetTexture->height()))
                                 : ScreenSize();
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * full.x, y0 * full.y, (x1 - x0) * full.x, (y1 - y0) * full.y};
}

float Camera::pixelWidth() const { return pixelRect().width; }
float Camera::pixelHeight() const { return pixelRect().height; }

// An area without height counts as square, which avoids a division by zero.
float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

// The pose is built with unit scale, so a scaled transform does not stretch the view. Camera space
// has z pointing forward.
Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

// Divides by the half extents of the view at the point's depth. With a 60 degree view and z = 10,
// halfH is about 5.77, so a point 5.77 above the axis gets y = 1. Points behind the camera keep
// their negative z, by which callers can tell them apart.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(world);
    float halfW, halfH;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = orthographicSize * aspect();
    } else {
        // Points on the camera plane have no projection; keep them finite and far out.
        float z = std::abs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
        float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        halfH = t * z;
        halfW = halfH * aspect();
    }
    return {0.5f + 0.5f * v.x / halfW, 0.5f + 0.5f * v.y / halfH, v.z};
}

// The reverse of WorldToViewportPoint: vp.z is the depth at which the point is placed. In
// perspective, z = 0 gives the camera's own position whatever x and y are.
Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float halfW, halfH;
    if (orthographic) {
        halfH = orthographicSize;
        halfW = orthographicSize * aspect();
    } else {
        float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        halfH = t * vp.z;
        halfW = halfH * aspect();
    }
    Vector3 local((vp.x * 2 - 1) * halfW, (vp.y * 2 - 1) * halfH, vp.z);
    return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

// An area of no width or height yields 0 on that axis instead of dividing by zero.
Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

// Orthographic rays all run along the camera's forward axis; perspective rays fan out from its
// position through the point on the near plane.
Ray Camera::ViewportPointToRay(Vector3 vp) const {
    Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform()->forward());
    return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Describe(Schema<Camera>& s) {
    s.field("fieldOfView", &Camera::fieldOfView).field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane).field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize).field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor).field("cullingMask", &Camera::cullingMask)
        .field("depth", &Camera::depth).field("targetTexture", &Camera::targetTexture)
        .field("allowHDR", &Camera::allowHDR).field("useOcclusionCulling", &Camera::useOcclusionCulling)
        .field("colorPrecision", &Camera::colorPrecision);
}

ENGINE_REGISTER(Camera);

}  // namespace engine
