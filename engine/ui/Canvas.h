// A canvas: the root of a tree of UI elements, drawn over the screen (overlay), in front
// of a camera, or as a flat panel in the world. Level data puts one on each HUD and menu;
// the UI module sizes its rectangle from the screen and the scaler every frame, draws the
// canvases in sorting order and routes pointer events into them front to back.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;        // higher draws later, on top, and is hit first
    float planeDistance = 100;   // camera mode: how far in front of the camera
    Ref<Component> worldCamera;  // camera mode and world-space pointer rays

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The canvas the element belongs to: the nearest canvas at or above it.
    static Canvas* Of(const Component& element);
    bool isRootCanvas() const;
    // The outermost canvas at or above this one. A nested canvas lays out in its root's
    // units, so it also maps points through its root: scale, mode and plane are the root's.
    const Canvas& rootCanvas() const;
    // Units per screen pixel come from the scaler on the root canvas, 1 without one.
    float scaleFactor() const;
    // Sets the root rectangle from a screen of the given pixels.
    void UpdateRootRect(Vector2 screenPixels);
    // Screen pixels (lower-left origin) to canvas units and back; screen-space canvases only.
    Vector2 ScreenToCanvas(Vector2 screen) const { return screen * (1.0f / scaleFactor()); }
    Vector2 CanvasToScreen(Vector2 canvas) const { return canvas * scaleFactor(); }
    // Any canvas: where a screen point falls in canvas units. World-space panels cast the
    // point's ray from their camera (the main camera unless one is set) onto their plane;
    // false when it misses the plane.
    bool ScreenToCanvasPoint(Vector2 screen, Vector2& canvasPoint) const;
    // Elements this far behind the canvas plane (camera-facing canvases) are behind the
    // view: not drawn, not hit.
    bool BehindView(float canvasZ) const;

    static void Describe(Schema<Canvas>& s);
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Keeps a canvas's layout the same on every screen: either a fixed factor, or one that
// scales a reference resolution to the screen, matched on width, height or in between.
class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;  // 0 width .. 1 height

    float FactorFor(Vector2 screenPixels) const;

    static void Describe(Schema<CanvasScaler>& s);
};

}  // namespace engine
