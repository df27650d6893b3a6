// A sprite: a region of a texture with a pivot and a pixel density, shown by sprite
// renderers in the world and by interface images.
#pragma once
#include <memory>
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/render/Texture.h"
#include "engine/scene/Asset.h"

namespace engine {

class Sprite : public Asset {
public:
    static constexpr const char* kAssetType = "Sprite";

    std::shared_ptr<Texture> texture;
    Rect rect;                      // pixels of the texture, bottom left origin
    Vector2 pivot{0.5f, 0.5f};      // 0..1 across rect
    float pixelsPerUnit = 100;
    Vector4 border;                 // left, bottom, right, top in pixels, for sliced drawing

    // The whole texture when rect is left empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // Size in world units.
    Vector2 worldSize() const;
    // The rect in texture coordinates (0..1).
    Rect uvRect() const;
};

}  // namespace engine
