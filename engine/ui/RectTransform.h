// Where a UI element sits inside its parent's rectangle: anchors (fractions of the
// parent), a pivot (fraction of itself), an anchored position and a size change. Every
// widget and graphic under a canvas reads its rectangle from here; the transform's local
// position adds to the anchored position (x, y) and gives the depth (z), its scale scales
// the rectangle about the pivot.
#pragma once
#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Schema.h"

namespace engine {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    // Fills the parent.
    void Stretch();
    // The rectangle relative to the pivot, before scale.
    Rect rect() const;
    // The rectangle in its canvas's units (lower-left origin), with every ancestor's
    // placement and scale applied; canvasZ sums the local depths up to the canvas.
    Rect CanvasRect(float* canvasZ = nullptr) const;
    // Nearest RectTransform above this one, or null at the root.
    RectTransform* parentRect() const;

    static void Describe(Schema<RectTransform>& s);

private:
    friend class Canvas;
    void Resolve(Rect& out, float& z, Vector2& scale, Vector2* ownSize) const;
    Rect rootRect_{0, 0, 0, 0};  // set by a root canvas: its whole area
    bool isRoot_ = false;
};

}  // namespace engine
