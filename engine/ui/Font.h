// A TrueType font rasterised on demand into one shared glyph atlas (a single-channel
// bitmap the backend uploads as a texture). Texts measure and lay out with it; the GL
// backend draws from the atlas. Without a font file on the machine the font still
// measures (fixed advances), so layout and widget state work anywhere.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "engine/scene/Asset.h"

namespace engine {

class Font : public Asset {
public:
    static constexpr const char* kAssetType = "Font";
    static constexpr int kAtlasSize = 1024;  // pixels square

    struct Glyph {
        float advance = 0;         // pixels to the next pen position
        float x0 = 0, y0 = 0;      // bitmap box from the pen, y up from the baseline
        float x1 = 0, y1 = 0;
        int atlasX = 0, atlasY = 0, width = 0, height = 0;  // 0 size: nothing to draw
    };

    Font();
    ~Font() override;
    // A font from TrueType bytes; null when they are not a font, with the reason in
    // *error, or logged when error is null.
    static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, const std::string& where,
                                           std::string* error = nullptr);
    static std::shared_ptr<Font> Load(const std::string& filePath, std::string* error = nullptr);
    // The game's text font, DejaVu Sans shipped in data/fonts (the system's copy when that
    // is missing); a measuring-only font when neither exists (logged once).
    static std::shared_ptr<Font> Default();

    bool rasterises() const;
    // The glyph at a pixel size, rasterised into the atlas on first use.
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    float Kerning(uint32_t left, uint32_t right, int pixelSize) const;
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;  // negative: below the baseline
    float LineHeight(int pixelSize) const;

    const std::vector<uint8_t>& atlas() const { return atlas_; }
    // Changes whenever the atlas pixels change, so a backend knows to upload again.
    uint32_t atlasVersion() const { return atlasVersion_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::map<uint64_t, Glyph> glyphs_;
    std::vector<uint8_t> atlas_;
    uint32_t atlasVersion_ = 0;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool Pack(int w, int h, int& x, int& y);
    void ClearAtlas();
};

// The next code point of UTF-8 text at i, moving i past it; malformed bytes give U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i);

}  // namespace engine
