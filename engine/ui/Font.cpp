/*
 * Loads TrueType fonts through stb_truetype, measures text and rasterises glyphs on demand into
 * one square atlas. GetGlyph is the centre: it looks up a cache keyed by codepoint and size, and
 * on a miss has Pack find room and draws the bitmap there. When the atlas is full, cache and
 * pixels are dropped together and filling starts again. A font without valid data still measures,
 * using fixed proportions, but has no bitmaps. NextCodepoint turns UTF-8 text into the codepoints
 * GetGlyph takes.
 */
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

#include <stb_truetype.h>

namespace engine {

namespace {
// Glyphs are rasterised no larger than this; bigger text scales the bitmap up, which
// keeps one huge <size> from filling the whole atlas.
constexpr int kMaxRasterSize = 128;
// The measuring-only font's proportions, in fractions of the pixel size.
constexpr float kFallbackAdvance = 0.55f;
// Ascent and descent span exactly one pixel size, in step with LineHeight's fallback: at 20 px, 16
// above the baseline, 4 below, line height 20.
constexpr float kFallbackAscent = 0.8f;
constexpr float kFallbackDescent = -0.2f;

// The font shipped in data/fonts; the same face from the system only when the data folder
// lacks it (a trimmed install).
constexpr const char* kShippedFont = "/fonts/DejaVuSans.ttf";
const char* kSystemFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
}  // namespace

struct Font::Impl {
    // stb's info keeps a pointer into these bytes, so they must stay alive and unmoved as long as
    // info is used.
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    bool valid = false;
};

Font::Font() : impl_(std::make_unique<Impl>()) { atlas_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0); }
// Defined here because destroying the unique_ptr needs the complete Impl type.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, const std::string& where, std::string* error) {
    auto f = std::make_shared<Font>();
    f->path = where;
    // The bytes move to their final place before stbtt_InitFont, which records their address.
    f->impl_->bytes = std::move(bytes);
    auto& b = f->impl_->bytes;
    // Anything shorter than the 12-byte header of a font file is refused before stb reads it.
    // Index 0 picks the first face of a collection.
    int offset = b.size() >= 12 ? stbtt_GetFontOffsetForIndex(b.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&f->impl_->info, b.data(), offset)) {
        std::string line = "font \"" + where + "\" is not a TrueType font";
        // A failure is reported once: to the caller if it passed a string, otherwise to the log.
        if (error) *error = line;
        else Log::Error(line);
        return nullptr;
    }
    f->impl_->valid = true;
    auto slash = where.find_last_of('/');
    // "a/b/Some.ttf" gives "Some.ttf"; a name without a slash is used whole.
    f->assetName = slash == std::string::npos ? where : where.substr(slash + 1);
    return f;
}

std::shared_ptr<Font> Font::Load(const std::string& filePath, std::string* error) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        std::string line = "font \"" + filePath + "\" cannot be opened";
        if (error) *error = line;
        else Log::Error(line);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), filePath, error);
}

// The initialiser registers the loader during static initialisation. Failures go into the loader's
// error string and not to the log.
static const bool kFontLoader = Assets::RegisterLoader<Font>(
    [](const AssetSource& src, std::string& error) { return Font::Load(src.fullPath, &error); });

std::shared_ptr<Font> Font::Default() {
    // A weak pointer shares the font only while someone holds it; after the last holder lets go,
    // the next call searches again.
    static std::weak_ptr<Font> shared;
    if (auto f = shared.lock()) return f;
    std::shared_ptr<Font> f;
    std::vector<std::string> candidates;
    // The environment variable takes precedence over the directory compiled in.
    const char* dataDir = std::getenv("GAME_DATA_DIR");
#ifdef GAME_DATA_DIR
    if (!dataDir) dataDir = GAME_DATA_DIR;
#endif
    if (dataDir) candidates.push_back(std::string(dataDir) + kShippedFont);
    for (const char* s : kSystemFonts) candidates.emplace_back(s);
    for (const auto& c : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(c, ec)) continue;
        // A file that exists but does not load is logged by Load, and the next candidate is tried.
        if ((f = Load(c))) break;
    }
    if (!f) {
        static bool warned = false;
        if (!warned) Log::Warning("no font file found (data/fonts/DejaVuSans.ttf is missing); texts measure but do not draw");
        warned = true;
        // The measuring-only font is shared like a real one, so no new search happens while it is
        // held.
        f = std::make_shared<Font>();
    }
    f->assetName = "Default";
    shared = f;
    return f;
}

bool Font::rasterises() const { return impl_->valid; }

float Font::Ascent(int px) const {
    if (!impl_->valid) return kFallbackAscent * px;
    int a, d, g;
    stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
    // The scale makes ascent minus descent equal px. With 1600 and -400 font units at 20 px it is
    // 0.01, so the ascent is 16 and the descent -4.
    return a * stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
}

float Font::Descent(int px) const {
    if (!impl_->valid) return kFallbackDescent * px;
    int a, d, g;
    stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
    return d * stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
}

float Font::LineHeight(int px) const {
    if (!impl_->valid) return static_cast<float>(px);
    int a, d, g;
    stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
    // d is negative, so subtracting it adds the depth below the baseline; g is the font's extra
    // gap between lines.
    return (a - d + g) * stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
}

float Font::Kerning(uint32_t left, uint32_t right, int px) const {
    if (!impl_->valid) return 0;
    return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right)) *
           stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
}

void Font::ClearAtlas() {
    std::fill(atlas_.begin(), atlas_.end(), 0);
    // Cached glyphs hold atlas positions, so they must go with the pixels. References that
    // GetGlyph returned earlier are dead after this.
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    ++atlasVersion_;
}

// Fills the atlas in rows, left to right, with a one-pixel gap around each glyph. A 10 by 12 glyph
// placed at (1, 1) moves the next x to 12, and if it is the tallest in its row, the next row
// starts at y 14.
bool Font::Pack(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    // The row may already have advanced when this fails; GetGlyph resets it through ClearAtlas.
    if (shelfY_ + h + 1 > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int pixelSize) {
    pixelSize = std::max(1, pixelSize);
    // The size takes the low 16 bits and the codepoint the bits above, so the two cannot overlap.
    const uint64_t key = (uint64_t{cp} << 16) | static_cast<uint64_t>(std::min(pixelSize, 0xFFFF));
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    if (!impl_->valid) {
        // At 20 px a character advances 11 and a space 6.6.
        g.advance = cp == ' ' ? kFallbackAdvance * pixelSize * 0.6f : kFallbackAdvance * pixelSize;
        return glyphs_[key] = g;
    }
    const int raster = std::min(pixelSize, kMaxRasterSize);
    // At 256 px the bitmap is made at 128 and up is 2, which every metric below is multiplied by.
    const float up = static_cast<float>(pixelSize) / raster;  // drawn bigger than rasterised
    const stbtt_fontinfo* info = &impl_->info;
    const float scale = stbtt_ScaleForPixelHeight(info, static_cast<float>(raster));
    int glyph = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
    // Glyph 0 means the font lacks the character. If the replacement mark is missing too, glyph 0
    // itself is used.
    if (glyph == 0 && cp != 0) glyph = stbtt_FindGlyphIndex(info, 0xFFFD);  // the replacement mark
    int adv, lsb;
    stbtt_GetGlyphHMetrics(info, glyph, &adv, &lsb);
    g.advance = adv * scale * up;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // Characters with no ink, such as a space, keep only their advance and take no atlas room.
    if (w > 0 && h > 0) {
        int ax, ay;
        if (!Pack(w, h, ax, ay)) {
            // Full: start over. Texts lay out again every frame, so what they still need
            // comes back on their next layout.
            ClearAtlas();
            // Too big even for an empty atlas: the advance is cached and the glyph keeps no
            // bitmap.
            if (!Pack(w, h, ax, ay)) return glyphs_[key] = g;
        }
        stbtt_MakeGlyphBitmap(info, &atlas_[static_cast<size_t>(ay) * kAtlasSize + ax], w, h, kAtlasSize, scale, scale, glyph);
        ++atlasVersion_;
        g.atlasX = ax;
        g.atlasY = ay;
        g.width = w;
        g.height = h;
        g.x0 = x0 * up;
        g.x1 = x1 * up;
        // A box from -12 to 3 in stb's terms becomes y0 -3 and y1 12, measured up from the
        // baseline.
        g.y0 = -y1 * up;  // stb's y runs down
        g.y1 = -y0 * up;
    }
    return glyphs_[key] = g;
}

// Needs i inside the string and moves it at least one byte, so a loop over the text ends. The
// bytes E2 82 AC give 0x20AC and move i by 3.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    auto cont = [&](size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    if (c < 0x80) {
        ++i;
        return c;
    }
    int n = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    // A continuation byte with no lead byte before it becomes one replacement mark.
    if (n < 0) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        if (!cont(i + k)) {
            // Only the lead byte is skipped, so a valid character right after a cut-off sequence
            // is still read.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    i += n + 1;
    return cp > 0x10FFFF ? 0xFFFD : cp;
}

}  // namespace engine
