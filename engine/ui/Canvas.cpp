/*
 * Maps screen pixels to canvas units and sets the root rectangle that a canvas lays out in. Scale,
 * point mapping and the behind-view test first climb to the outermost canvas, so nested canvases
 * share its units. The scale comes from the scaler beside that canvas, and UpdateRootRect divides
 * the screen size by it. A canvas joins the UI module's list when enabled and leaves it when
 * disabled.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiModule.h"

namespace engine {

void Canvas::Awake() {
    // Must come before the rectangle is set, since UpdateRootRect does nothing on an object
    // without a RectTransform.
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    UpdateRootRect(Engine::current().GetModule<UiModule>().screenSize);
}

void Canvas::OnEnable() { Engine::current().GetModule<UiModule>().Add(*this); }

void Canvas::OnDisable() {
    // The lookup can give null here, and then there is no list to leave.
    if (auto* m = Engine::current().FindModule<UiModule>()) m->Remove(*this);
}

Canvas* Canvas::Of(const Component& element) {
    for (Transform* t = element.transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    // The climb goes on after a match, so the last canvas found, the topmost, wins.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return *root;
}

float Canvas::scaleFactor() const {
    if (const Canvas& root = rootCanvas(); &root != this) return root.scaleFactor();
    if (renderMode == RenderMode::WorldSpace) return 1;
    auto* s = GetComponent<CanvasScaler>();
    float f = s ? s->FactorFor(Engine::current().GetModule<UiModule>().screenSize) : 1.0f;
    // A zero, negative or non-finite factor, such as a scaler field of 0, becomes 1, because
    // UpdateRootRect and ScreenToCanvas divide by the result.
    return f > 0 && std::isfinite(f) ? f : 1.0f;
}

void Canvas::UpdateRootRect(Vector2 screenPixels) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    if (!isRootCanvas()) {
        // A former root that now sits under another canvas must lose the mark.
        rt->isRoot_ = false;
        return;
    }
    rt->isRoot_ = true;
    // With pivot (0.5, 0.5) and size 200 by 100 the rectangle is {-100, -50, 200, 100}, which puts
    // the pivot at the local origin.
    if (renderMode == RenderMode::WorldSpace) {
        // A panel in the world keeps the size level data gives it, in its own units.
        rt->rootRect_ = {-rt->pivot.x * rt->sizeDelta.x, -rt->pivot.y * rt->sizeDelta.y, rt->sizeDelta.x, rt->sizeDelta.y};
        return;
    }
    // A 1920 by 1080 screen with factor 2 gives a root rectangle of 960 by 540 units.
    float f = scaleFactor();
    rt->rootRect_ = {0, 0, screenPixels.x / f, screenPixels.y / f};
}

bool Canvas::ScreenToCanvasPoint(Vector2 screen, Vector2& out) const {
    if (const Canvas& root = rootCanvas(); &root != this) return root.ScreenToCanvasPoint(screen, out);
    if (renderMode != RenderMode::WorldSpace) {
        out = ScreenToCanvas(screen);
        return true;
    }
    auto* cam = dynamic_cast<const Camera*>(worldCamera.get());
    // Reached when worldCamera is unset or refers to a component that is not a Camera.
    if (!cam) cam = Camera::main();
    if (!cam) return false;
    // A camera drawing into a low-resolution target is shown over the whole screen: the
    // point's place on the screen is its place in that camera's picture.
    Ray ray;
    const RenderSystem* rs = RenderSystem::Find();
    if (cam->targetTexture && rs && rs->screenWidth() > 0 && rs->screenHeight() > 0)
        ray = cam->ViewportPointToRay({screen.x / static_cast<float>(rs->screenWidth()),
                                       screen.y / static_cast<float>(rs->screenHeight()), 0});
    else
        ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
    Vector3 normal = transform()->forward();
    float facing = Vector3::Dot(ray.direction, normal);
    // The ray runs almost parallel to the panel, and the division below would blow up.
    if (std::fabs(facing) < 1e-6f) return false;
    // Solves for the ray parameter at which it meets the panel's plane. A negative value puts the
    // plane behind the ray's origin, which counts as a miss.
    float t = Vector3::Dot(transform()->position() - ray.origin, normal) / facing;
    if (t < 0) return false;
    Vector3 local = transform()->InverseTransformPoint(ray.GetPoint(t));
    out = {local.x, local.y};
    return true;
}

bool Canvas::BehindView(float canvasZ) const {
    if (const Canvas& root = rootCanvas(); &root != this) return root.BehindView(canvasZ);
    if (renderMode == RenderMode::WorldSpace) return false;
    // With planeDistance 100, an element at z -100 is already behind the view and one at -99 is
    // not.
    return canvasZ <= -planeDistance;
}

void Canvas::Describe(Schema<Canvas>& s) {
    s.field("renderMode", &Canvas::renderMode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("planeDistance", &Canvas::planeDistance)
        .field("worldCamera", &Canvas::worldCamera);
}

float CanvasScaler::FactorFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Matching in log space keeps halfway between width and height symmetric.
    float w = std::log2(screen.x / referenceResolution.x);
    // For a 1600 by 300 screen and an 800 by 600 reference, w is 1 and h is -1. Matching at 0.5
    // gives 2^0 = 1, where averaging the factors 2 and 0.5 would give 1.25.
    float h = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(w + (h - w) * m);
}

void CanvasScaler::Describe(Schema<CanvasScaler>& s) {
    s.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

ENGINE_REGISTER(Canvas);
ENGINE_REGISTER(CanvasScaler);

}  // namespace engine
