// Cameras: a view of the scene drawn to the screen or into a render target, in depth order.
// Besides drawing, the game asks cameras to convert between the world, the viewport
// (0..1 across the camera's area, z = distance along its view) and screen pixels, and to
// turn screen points into rays for aiming.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Geometry.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Registry.h"

namespace engine {

template <class T> class Schema;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view height in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    LayerMask cullingMask = -1;
    float depth = 0;  // lower draws first
    Rect rect{0, 0, 1, 1};  // the part of the target it covers, in 0..1
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen
    bool allowHDR = true;
    bool useOcclusionCulling = true;
    // The global colour precision quantises what this camera draws, at the size it draws
    // it. A presenter that only shows pictures already quantised at their own (lower)
    // resolution turns it off, so the screen is not passed over again for nothing.
    bool colorPrecision = true;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras of the running engine in drawing order.
    static std::vector<Camera*> allCameras();

    // Size in pixels of the area it draws to.
    float pixelWidth() const;
    float pixelHeight() const;
    Rect pixelRect() const;
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    // From the near plane, through the point.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<Camera>& s);
};

}  // namespace engine
