// Textures: pictures loaded from PNG or made from pixels in code, and render targets that
// cameras draw into (the pixelated view renders small and is shown with point filtering).
// Pixel rows run bottom to top, as texture coordinates and screen positions do.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Color.h"
#include "engine/scene/Asset.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// What a backend keeps on the graphics card for a texture or mesh; freed with its owner.
struct GpuResource {
    virtual ~GpuResource() = default;
};

// RGBA8 pixels, row 0 at the bottom.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the bottom.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    Color ColorAt(int x, int y) const {
        const uint8_t* p = At(x, y);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    // Writes a PNG; false with the error logged.
    bool SavePNG(const std::string& path) const;
    // Pictures come from outside (custom levels), so their size is checked from the header
    // before anything is decoded: no side above this, and no file too short to hold it.
    static constexpr int kMaxSide = 4096;  // pixels; the largest texture every phone we aim at samples
    // Reads a PNG (only PNG, whatever the name says); an empty image with the reason in
    // *error, or logged when error is null. where names the file in the reason.
    static PixelImage LoadPNG(const std::string& path, std::string* error = nullptr);
    static PixelImage ReadPNG(const uint8_t* bytes, size_t size, const std::string& where, std::string* error = nullptr);
};

class Texture : public Asset {
public:
    static constexpr const char* kAssetType = "Texture";
    ~Texture() override;

    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    // Raised on every change so the backend re-uploads; the backend's copy lives in gpu.
    uint64_t version() const { return version_; }
    mutable std::unique_ptr<GpuResource> gpu;

protected:
    int width_ = 0, height_ = 0;
    uint64_t version_ = 1;
};

class Texture2D : public Texture {
public:
    static constexpr const char* kAssetType = "Texture2D";
    Texture2D(int width, int height);

    // rgba holds width × height × 4 bytes, bottom row first.
    static std::shared_ptr<Texture2D> FromPixels(int width, int height, const uint8_t* rgba);
    // Null, with the error logged, when the file cannot be read.
    static std::shared_ptr<Texture2D> LoadPNG(const std::string& path);
    static std::shared_ptr<Texture2D> FromImage(const PixelImage& img);
    // Takes the image's pixels without copying them.
    static std::shared_ptr<Texture2D> FromImage(PixelImage&& img);
    // A shared 1×1 white texture: what an unset texture property samples.
    static const std::shared_ptr<Texture2D>& white();

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void SetPixels(const uint8_t* rgba);
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Marks the pixels changed.
    void Apply() { ++version_; }

private:
    std::vector<uint8_t> pixels_;
};

class RenderTexture : public Texture {
public:
    static constexpr const char* kAssetType = "RenderTexture";
    // Sides are kept within this: a target is allocated on the card at once, and a bigger
    // one than any screen we draw to is a mistake in the data (pixels).
    static constexpr int kMaxSide = 8192;
    RenderTexture(int width, int height, int depthBits = 24);
    int depthBits() const { return depthBits_; }
    void SetSize(int width, int height);

private:
    int depthBits_;
};

}  // namespace engine
