// What a canvas draws: texts and images. The graphic's colour is the game's to set; the
// tint is what widget transitions (highlight, press, a toggle's checkmark) multiply on top,
// so game code reading a colour reads back what it wrote. raycastTarget makes the element
// catch pointer events. A material whose "_Invert" property is set draws the graphic as the
// inverse of what lies behind it (a crosshair that reads on any background).
#pragma once
#include <memory>
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class Material;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;  // none: plain blending

    void Awake() override;

    Color tint = Color::white();  // run time only
    Color drawColor() const { return color * tint; }
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    Canvas* canvas() const;
    // The material asks for the inverting blend.
    bool inverts() const;
    // Whether the pointer at this canvas point hits the element.
    virtual bool Hit(Vector2 canvasPoint) const;

    static void Describe(Schema<Graphic>& s);
};

}  // namespace engine
