/*
 * Gives a canvas element its rectangle, tests points against it and reads the inverting flag from
 * the material.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

Canvas* Graphic::canvas() const { return Canvas::Of(*this); }

bool Graphic::inverts() const {
    // The name is looked up on the first call only; later calls reuse the id.
    static const int kInvert = Shader::PropertyToID("_Invert");
    if (!material) return false;
    const ShaderValue* v = material->Find(kInvert);
    // Only a non-zero int counts; a float 1 reads as not inverting.
    return v && std::holds_alternative<int>(*v) && std::get<int>(*v) != 0;
}

bool Graphic::Hit(Vector2 p) const {
    auto* rt = rectTransform();
    return rt && rt->CanvasRect().Contains(p);
}

void Graphic::Describe(Schema<Graphic>& s) {
    s.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget).field("material", &Graphic::material);
}

ENGINE_REGISTER(Graphic);

}  // namespace engine
