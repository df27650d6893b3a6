// Images on a canvas: HUD bars, icons, crosshair marks, panel backgrounds. A filled image
// shows only the fraction fillAmount of itself (health bars, charge circles), cut
// horizontally, vertically or radially from an origin edge or corner; preserveAspect fits
// the sprite's proportions inside the rectangle. RawImage shows a
// texture with a chosen part of it (uvRect).
#pragma once
#include <memory>
#include <vector>
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// Fill origins by method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90
// 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; Radial180 and Radial360 0
// bottom, 1 left, 2 top, 3 right.
class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // plain colour when unset
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;  // 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    struct Vertex {
        Vector2 position;  // canvas units
        Vector2 uv;        // 0..1 across the image
    };
    // Triangles (three vertices each) covering what is shown of the image.
    std::vector<Vertex> Geometry() const;

    static void Describe(Schema<Image>& s);
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;  // a render target or picture; plain colour when unset
    Rect uvRect{0, 0, 1, 1};           // the part of the texture shown

    static void Describe(Schema<RawImage>& s);
};

}  // namespace engine
