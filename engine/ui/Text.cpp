/*
 * Lays styled text out as textured quads, one for each visible glyph. Runs come from a cached
 * ParseRichText result; LayoutRuns measures their characters, breaks them into lines, places the
 * block in the box by alignment, then walks the lines from the top down. Glyphs are rasterised at
 * their on-screen pixel size, and all measures are divided by ppu to return to canvas units. The
 * preferred size methods measure the same runs without wrapping or a box.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Synthetic bold: the glyph is drawn twice this far apart, and advances by as much more.
constexpr float kBoldOffsetEm = 0.06f;
// Glyphs smaller than this on screen are not worth rasterising.
constexpr int kMinRasterPixels = 1;

// One character waiting to be drawn. The run pointer refers into the vector passed to LayoutRuns,
// which must stay unchanged until the layout is finished.
struct Placed {
    uint32_t cp;
    const TextRun* run;
    float advance;
};
// The width is the sum of the glyph advances in canvas units, and maxSize is the largest font size
// on the line, which sets its height.
struct Line {
    std::vector<Placed> glyphs;
    float width = 0;
    int maxSize = 0;
};
}  // namespace

// Parses again only when the text, the base style or supportRichText has changed. The returned
// reference is to the cache, so a later call after such a change replaces its contents.
const std::vector<TextRun>& Text::runs() const {
    TextStyle base;
    base.color = color;
    base.size = fontSize;
    base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    if (!parsed_ || parsedText_ != text || !(parsedBase_ == base) || parsedRich_ != supportRichText) {
        runs_ = ParseRichText(text, base, supportRichText);
        parsedText_ = text;
        parsedBase_ = base;
        parsedRich_ = supportRichText;
        parsed_ = true;
    }
    return runs_;
}

// Stores the default font in the member the first time it is needed, so later calls find it there.
Font& Text::usedFont() {
    if (!font) font = Font::Default();
    return *font;
}

std::vector<Text::GlyphQuad> Text::Layout(float ppu) {
    auto* rt = rectTransform();
    LayoutOptions o;
    o.alignment = alignment;
    o.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    o.truncate = verticalOverflow == VerticalWrapMode::Truncate;
    o.lineSpacing = lineSpacing;
    o.fontSize = fontSize;
    o.baseColor = color;
    o.tint = tint;
    return LayoutRuns(runs(), usedFont(), rt ? rt->CanvasRect() : Rect{0, 0, 0, 0}, o, ppu);
}

std::vector<Text::GlyphQuad> Text::LayoutRuns(const std::vector<TextRun>& runs, Font& f, Rect box,
                                              const LayoutOptions& o, float ppu) {
    // Written as a negated test so that NaN is caught along with zero and negatives; ppu is a
    // divisor below.
    if (!(ppu > 0)) ppu = 1;
    const bool wrap = o.wrap;
    const int fontSize = o.fontSize;
    const float lineSpacing = o.lineSpacing;
    const Color color = o.baseColor;
    const Color tint = o.tint;
    // Converts a font size to whole pixels: size 14 at ppu 1.5 gives 21. The lower bound keeps
    // tiny scales from asking for a zero-pixel glyph.
    auto px = [&](int size) { return std::max(kMinRasterPixels, static_cast<int>(std::lround(size * ppu))); };
    // Measures at the raster size and divides back, so the spacing agrees with the glyphs drawn.
    // Bold at size 14 adds 0.06 * 14 = 0.84.
    auto advanceOf = [&](uint32_t cp, const TextRun& r) {
        float a = f.GetGlyph(cp, px(r.style.size)).advance / ppu;
        if (r.style.bold) a += kBoldOffsetEm * r.style.size;
        return a;
    };

    // Break into lines: at line breaks, and (when wrapping) before a word that would not fit.
    std::vector<Line> lines(1);
    size_t lastSpace = std::string::npos;  // index in the current line's glyphs
    for (const TextRun& r : runs) {
        for (size_t i = 0; i < r.text.size();) {
            uint32_t cp = NextCodepoint(r.text, i);
            Line* line = &lines.back();
            if (cp == '\n') {
                lines.emplace_back();
                lastSpace = std::string::npos;
                continue;
            }
            float a = advanceOf(cp, r);
            // Spaces never start a new line and may hang past the edge. A line with no glyphs
            // takes the character whatever its width, so a very narrow box still makes progress.
            if (wrap && cp != ' ' && line->width + a > box.width && !line->glyphs.empty()) {
                Line next;
                // With "ab cd" and no room for the d, lastSpace is 2: the c moves down, the line
                // is cut back to "ab", and the d then joins the c. Without a space on the line,
                // next stays empty and the word breaks at this character.
                if (lastSpace != std::string::npos) {
                    // Move the word after the last space down; the space itself goes.
                    next.glyphs.assign(line->glyphs.begin() + static_cast<std::ptrdiff_t>(lastSpace) + 1, line->glyphs.end());
                    line->glyphs.resize(lastSpace);
                }
                // Both widths are summed afresh, because glyphs have moved and the space is gone.
                // This must precede the push_back, which may relocate the lines and leave the line
                // pointer dangling.
                line->width = 0;
                for (auto& g : line->glyphs) line->width += g.advance;
                for (auto& g : next.glyphs) next.width += g.advance;
                lines.push_back(std::move(next));
                line = &lines.back();
                lastSpace = std::string::npos;
            }
            // Recorded before the push, so it is the index of the space itself.
            if (cp == ' ') lastSpace = line->glyphs.size();
            line->glyphs.push_back({cp, &r, a});
            line->width += a;
        }
    }
    for (auto& l : lines) {
        l.maxSize = 0;
        for (auto& g : l.glyphs) l.maxSize = std::max(l.maxSize, g.run->style.size);
        // A blank line has no glyph to take a height from, so it uses the base font size.
        if (l.maxSize == 0) l.maxSize = fontSize;
    }
    float total = 0;
    for (auto& l : lines) total += f.LineHeight(px(l.maxSize)) / ppu * lineSpacing;

    const int a = static_cast<int>(o.alignment);
    // Alignment values run row by row, three columns to a row: 5 gives column 2 (right) and row 1
    // (middle).
    const int col = a % 3, row = a / 3;
    // Here y grows upward, so the block starts at the upper edge and moves down. Middle puts half
    // of the total height above the box's centre, and bottom puts all of it above the lower edge.
    float top = box.y + box.height;
    if (row == 1) top = box.y + box.height * 0.5f + total * 0.5f;
    if (row == 2) top = box.y + total;

    std::vector<GlyphQuad> quads;
    const float inv = 1.0f / Font::kAtlasSize;
    float y = top;
    for (auto& l : lines) {
        const int lpx = px(l.maxSize);
        float lineHeight = f.LineHeight(lpx) / ppu * lineSpacing;
        float baseline = y - f.Ascent(lpx) / ppu;
        // The first line is kept even in a box too low for it, and half a unit of overhang is
        // tolerated, so rounding does not cut a line that just fits.
        if (o.truncate && y - lineHeight < box.y - 0.5f && &l != &lines.front())
            break;  // lines that do not fit are cut, never half-drawn
        float x = box.x;
        if (col == 1) x = box.x + (box.width - l.width) * 0.5f;
        if (col == 2) x = box.x + box.width - l.width;
        // Kerning starts over on each line; zero marks that there is no previous character.
        uint32_t prev = 0;
        for (auto& g : l.glyphs) {
            const TextStyle& st = g.run->style;
            const int gpx = px(st.size);
            if (prev) x += f.Kerning(prev, g.cp, gpx) / ppu;
            prev = g.cp;
            const Font::Glyph& gl = f.GetGlyph(g.cp, gpx);
            // Glyphs with no width, such as a space, give no quad but still advance x below.
            if (gl.width > 0) {
                GlyphQuad q;
                // The glyph's box is relative to the pen position on the baseline and in pixels,
                // hence the division by ppu.
                q.rect = {x + gl.x0 / ppu, baseline + gl.y0 / ppu, (gl.x1 - gl.x0) / ppu, (gl.y1 - gl.y0) / ppu};
                q.u0 = gl.atlasX * inv;
                q.v0 = gl.atlasY * inv;
                q.u1 = (gl.atlasX + gl.width) * inv;
                q.v1 = (gl.atlasY + gl.height) * inv;
                Color c = st.color * tint;
                // Untagged text already carries the base alpha in its own colour. A tagged colour
                // does not: opaque red in text at alpha 0.5 is drawn at 0.5.
                if (!(st.color == color)) c.a *= color.a;  // a tagged run still fades with its text
                q.color = c;
                q.bold = st.bold;
                q.italic = st.italic;
                quads.push_back(q);
            }
            x += g.advance;
        }
        y -= lineHeight;
    }
    return quads;
}

// The width of the longest line when broken only at line breaks. It measures at the plain font
// size, with no ppu.
float Text::preferredWidth() {
    Font& f = usedFont();
    float best = 0, cur = 0;
    for (const TextRun& r : runs())
        for (size_t i = 0; i < r.text.size();) {
            uint32_t cp = NextCodepoint(r.text, i);
            if (cp == '\n') {
                best = std::max(best, cur);
                cur = 0;
                continue;
            }
            // The bold extra must match the one in LayoutRuns, or bold text would need more room
            // than is reported here.
            cur += f.GetGlyph(cp, r.style.size).advance + (r.style.bold ? kBoldOffsetEm * r.style.size : 0);
        }
    return std::max(best, cur);
}

// Adds up the line heights as if nothing wrapped, each from the largest size on its line.
float Text::preferredHeight() {
    Font& f = usedFont();
    float total = 0;
    int lineMax = 0;
    auto endLine = [&] {
        total += f.LineHeight(lineMax > 0 ? lineMax : fontSize) * lineSpacing;
        lineMax = 0;
    };
    for (const TextRun& r : runs())
        for (size_t i = 0; i < r.text.size();) {
            uint32_t cp = NextCodepoint(r.text, i);
            if (cp == '\n') endLine();
            else lineMax = std::max(lineMax, r.style.size);
        }
    // The last line has no line break to end it, so it is closed here; empty text therefore
    // measures one line high.
    endLine();
    return total;
}

void Text::Describe(Schema<Text>& s) {
    s.inherit<Graphic>()
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("supportRichText", &Text::supportRichText)
        .field("lineSpacing", &Text::lineSpacing)
        .field("horizontalOverflow", &Text::horizontalOverflow)
        .field("verticalOverflow", &Text::verticalOverflow);
}

ENGINE_REGISTER(Text);

}  // namespace engine
