#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

RectTransform* RectTransform::parentRect() const {
    if (isRoot_) return nullptr;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
    return nullptr;
}

// The parent's rectangle, depth and accumulated scale first, then this element inside it.
// Offsets and sizes are in the parent's units, so they scale with every ancestor; the
// element's own scale scales its rectangle about its pivot and passes to its children.
void RectTransform::Resolve(Rect& out, float& z, Vector2& scale, Vector2* ownSize) const {
    if (isRoot_) {
        out = rootRect_;
        z = 0;
        scale = {1, 1};
        if (ownSize) *ownSize = {rootRect_.width, rootRect_.height};
        return;
    }
    Rect pr{0, 0, 0, 0};
    float pz = 0;
    Vector2 ps{1, 1};
    if (RectTransform* p = parentRect()) p->Resolve(pr, pz, ps, nullptr);
    Vector3 lp = transform()->localPosition();
    Vector3 ls = transform()->localScale();
    Vector2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    Vector2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
    Vector2 size{(aMax.x - aMin.x) + sizeDelta.x * ps.x, (aMax.y - aMin.y) + sizeDelta.y * ps.y};
    if (ownSize) *ownSize = {ps.x != 0 ? size.x / ps.x : 0, ps.y != 0 ? size.y / ps.y : 0};
    Vector2 pivotAt{aMin.x + (aMax.x - aMin.x) * pivot.x + (anchoredPosition.x + lp.x) * ps.x,
                    aMin.y + (aMax.y - aMin.y) * pivot.y + (anchoredPosition.y + lp.y) * ps.y};
    size = {size.x * ls.x, size.y * ls.y};
    scale = {ps.x * ls.x, ps.y * ls.y};
    z = pz + lp.z;
    out = {pivotAt.x - pivot.x * size.x, pivotAt.y - pivot.y * size.y, size.x, size.y};
    // A negative scale mirrors; the rectangle itself stays the right way round.
    if (out.width < 0) {
        out.x += out.width;
        out.width = -out.width;
    }
    if (out.height < 0) {
        out.y += out.height;
        out.height = -out.height;
    }
}

Rect RectTransform::rect() const {
    Rect r;
    float z;
    Vector2 scale, size;
    Resolve(r, z, scale, &size);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect RectTransform::CanvasRect(float* canvasZ) const {
    Rect r;
    float z;
    Vector2 scale;
    Resolve(r, z, scale, nullptr);
    if (canvasZ) *canvasZ = z;
    return r;
}

void RectTransform::Describe(Schema<RectTransform>& s) {
    s.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("pivot", &RectTransform::pivot);
}

ENGINE_REGISTER(RectTransform);

}  // namespace engine
