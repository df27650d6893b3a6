/*
 * Builds sprites, converts their pixel rect to world units and texture coordinates, and shows them
 * through a renderer that sizes its bounds from the sprite.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/scene/Schema.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    // Only a rect with neither side positive stands for the whole texture; with one positive side
    // it is kept as given.
    if (texture && rect.width <= 0 && rect.height <= 0)
        rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // worldSize divides by this, so zero or less becomes 100: a 200 pixel wide rect is then 2
    // units wide.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return s;
}

Vector2 Sprite::worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

Rect Sprite::uvRect() const {
    if (!texture) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

void SpriteRenderer::Awake() {
    // Materials already assigned are kept; only an empty list gets the default.
    if (sharedMaterials.empty()) SetSharedMaterial(std::make_shared<Material>(Shader::Find("Sprite")));
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite) return Renderer::bounds();
    Vector2 s = sprite->worldSize();
    Vector3 scale = transform()->lossyScale();
    // A negative scale mirrors the sprite, but a size must stay positive.
    return Bounds(transform()->position(), {s.x * Mathf::Abs(scale.x), s.y * Mathf::Abs(scale.y), 0});
}

void SpriteRenderer::Describe(Schema<SpriteRenderer>& s) {
    s.inherit<Renderer>()
        .field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX).field("flipY", &SpriteRenderer::flipY);
}

ENGINE_REGISTER(SpriteRenderer);

}  // namespace engine
