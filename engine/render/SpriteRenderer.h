// Draws a sprite as a flat quad in the world (facing -Z of its object), tinted by colour.
#pragma once
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;

    void Awake() override;
    Bounds bounds() const override;
    static void Describe(Schema<SpriteRenderer>& s);
};

}  // namespace engine
