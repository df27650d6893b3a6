// Turns the frame's canvases into overlay triangles for the renderer: images as coloured
// (or sprite-textured) shapes, texts as glyph quads from their font's atlas, the open
// dropdown list last, over everything. Screen-space canvases map canvas units to pixels
// by their scale; world-space canvases become world-space triangles that the cameras draw
// in their 3D pass.
#include <map>
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {

// The dropdown list's look, drawn by the engine rather than from level data.
constexpr Color kListBackground{0.12f, 0.12f, 0.12f, 0.95f};
constexpr Color kListHighlight{0.35f, 0.35f, 0.35f, 1};
constexpr float kListTextInset = 6;  // canvas units from the item's left edge
// Synthetic italics lean the top of each glyph right by this much of its height.
constexpr float kItalicSlant = 0.2f;
constexpr float kBoldOffsetEm = 0.06f;

}  // namespace

// The font atlas as a white texture whose alpha is the glyph coverage, rows flipped to
// the texture's bottom-up order; uploaded again only when glyphs were added. Kept by the
// module, so the textures go with the engine that drew them.
std::shared_ptr<Texture2D> UiModule::AtlasFor(const std::shared_ptr<Font>& font) {
    auto& cache = atlases_;
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.font.expired() ? cache.erase(it) : std::next(it);
    AtlasTexture& a = cache[font.get()];
    a.font = font;
    const int k = Font::kAtlasSize;
    if (!a.texture) a.texture = std::make_shared<Texture2D>(k, k);
    if (a.version != font->atlasVersion()) {
        std::vector<uint8_t> rgba(static_cast<size_t>(k) * k * 4, 255);
        const auto& src = font->atlas();
        for (int y = 0; y < k; ++y)
            for (int x = 0; x < k; ++x)
                rgba[(static_cast<size_t>(k - 1 - y) * k + x) * 4 + 3] = src[static_cast<size_t>(y) * k + x];
        a.texture->SetPixels(rgba.data());
        a.texture->Apply();
        a.version = font->atlasVersion();
    }
    return a.texture;
}

namespace {

// Canvas units to where the renderer wants them: screen pixels for screen-space canvases
// (the overlay), world positions for world-space panels, which each camera that sees their
// layer draws in its 3D pass, hidden by what stands in front of them and at the scale of
// the picture it draws (a low-resolution target's as much as the screen's).
struct Mapper {
    const Canvas* canvas;
    float scale = 1;
    bool world() const { return canvas->renderMode == RenderMode::WorldSpace; }
    Vector3 Map(Vector2 p, float z) const {
        if (!world()) return {p.x * scale, p.y * scale, 0};
        return canvas->transform()->TransformPoint({p.x, p.y, z});
    }
    // Three vertices a triangle, to the overlay or the world panels.
    // An inverting graphic (see Image::inverts) inverts only on screen-space canvases.
    void Emit(Overlay& overlay, const std::vector<WorldUiVertex>& tris, const std::shared_ptr<Texture>& texture,
              bool invert = false) const {
        if (tris.empty()) return;
        if (world()) {
            overlay.DrawWorldTriangles(tris, texture, canvas->gameObject()->layer());
            return;
        }
        std::vector<OverlayVertex> flat;
        flat.reserve(tris.size());
        for (const auto& v : tris) flat.push_back({{v.position.x, v.position.y}, v.uv, v.color});
        overlay.DrawTriangles(flat, texture, invert);
    }
};

void DrawTextQuads(UiModule& ui, Overlay& overlay, const Mapper& m, const std::vector<Text::GlyphQuad>& quads,
                   float z, const std::shared_ptr<Font>& font, int fontSize) {
    if (quads.empty() || !font->rasterises()) return;
    std::shared_ptr<Texture2D> atlas = ui.AtlasFor(font);
    std::vector<WorldUiVertex> tris;
    for (const auto& q : quads) {
        float slant = q.italic ? q.rect.height * kItalicSlant : 0;
        int copies = q.bold ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            float dx = c * kBoldOffsetEm * fontSize * 0.5f;
            Vector2 corners[4] = {{q.rect.x + dx, q.rect.y},
                                  {q.rect.x + dx + slant, q.rect.yMax()},
                                  {q.rect.xMax() + dx + slant, q.rect.yMax()},
                                  {q.rect.xMax() + dx, q.rect.y}};
            Vector2 uv[4] = {{q.u0, 1 - q.v1}, {q.u0, 1 - q.v0}, {q.u1, 1 - q.v0}, {q.u1, 1 - q.v1}};
            WorldUiVertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = {m.Map(corners[i], z), uv[i], q.color};
            for (int i : {0, 1, 2, 0, 2, 3}) tris.push_back(v[i]);
        }
    }
    m.Emit(overlay, tris, atlas);
}

void DrawImage(Overlay& overlay, const Mapper& m, const Image& img, float z) {
    std::vector<Image::Vertex> geo = img.Geometry();
    if (geo.empty()) return;
    std::shared_ptr<Texture> texture = img.sprite ? img.sprite->texture : nullptr;
    Rect uvRect = img.sprite ? img.sprite->uvRect() : Rect(0, 0, 1, 1);
    std::vector<WorldUiVertex> tris;
    tris.reserve(geo.size());
    const Color c = img.drawColor();
    for (const auto& g : geo)
        tris.push_back({m.Map(g.position, z), {uvRect.x + g.uv.x * uvRect.width, uvRect.y + g.uv.y * uvRect.height}, c});
    m.Emit(overlay, tris, texture, img.inverts());
}

void DrawRawImage(Overlay& overlay, const Mapper& m, const RawImage& img, float z) {
    Rect r = img.rectTransform()->CanvasRect();
    Vector2 corners[4] = {r.position(), {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    const Rect& uv = img.uvRect;
    Vector2 uvs[4] = {uv.position(), {uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}};
    WorldUiVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {m.Map(corners[i], z), uvs[i], img.drawColor()};
    std::vector<WorldUiVertex> tris;
    for (int i : {0, 1, 2, 0, 2, 3}) tris.push_back(v[i]);
    m.Emit(overlay, tris, img.texture);
}

void DrawDropdownList(UiModule& ui, Overlay& overlay, Dropdown& d) {
    const Canvas* nearest = Canvas::Of(d);
    const Canvas* canvas = nearest ? &nearest->rootCanvas() : nullptr;
    if (!canvas || canvas->renderMode == RenderMode::WorldSpace) return;
    Mapper m{canvas, canvas->scaleFactor()};
    Text* caption = d.captionText.get();
    std::shared_ptr<Font> font = caption && caption->font ? caption->font : Font::Default();
    Text::LayoutOptions o;
    o.alignment = TextAnchor::MiddleLeft;
    o.wrap = false;
    o.fontSize = caption ? caption->fontSize : 14;
    o.baseColor = caption ? caption->color : Color::white();
    for (int i = 0; i < static_cast<int>(d.options.size()); ++i) {
        Rect r = d.ItemRect(i);
        const Vector3 a = m.Map(r.position(), 0), b = m.Map({r.xMax(), r.yMax()}, 0);
        overlay.DrawQuad(Rect(a.x, a.y, b.x - a.x, b.y - a.y), i == d.highlighted() ? kListHighlight : kListBackground);
        Rect textBox{r.x + kListTextInset, r.y, r.width - 2 * kListTextInset, r.height};
        TextStyle base{o.baseColor, o.fontSize, false, false};
        auto runs = ParseRichText(d.options[static_cast<size_t>(i)], base, true);
        DrawTextQuads(ui, overlay, m, Text::LayoutRuns(runs, *font, textBox, o, m.scale), 0, font, o.fontSize);
    }
}

}  // namespace

void UiModule::DrawInto(Overlay& overlay) {
    for (Canvas* canvas : SortedCanvases()) {
        Mapper m{canvas, canvas->scaleFactor()};
        for (Graphic* g : DrawOrder(*canvas)) {
            float z = 0;
            g->rectTransform()->CanvasRect(&z);
            if (canvas->BehindView(z)) continue;
            if (auto* img = dynamic_cast<Image*>(g)) DrawImage(overlay, m, *img, z);
            else if (auto* raw = dynamic_cast<RawImage*>(g)) DrawRawImage(overlay, m, *raw, z);
            else if (auto* text = dynamic_cast<Text*>(g)) {
                auto quads = text->Layout(m.scale);  // also settles the default font
                DrawTextQuads(*this, overlay, m, quads, z, text->font, text->fontSize);
            }
        }
    }
    if (Dropdown* d = openDropdown()) DrawDropdownList(*this, overlay, *d);
}

}  // namespace engine
