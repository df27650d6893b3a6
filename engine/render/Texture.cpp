#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); }

// Files store the top row first; images here keep the bottom row first.
std::vector<uint8_t> FlipRows(const uint8_t* src, int w, int h) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::memcpy(&out[y * row], src + (h - 1 - y) * row, row);
    return out;
}
}  // namespace

bool PixelImage::SavePNG(const std::string& path) const {
    if (empty() || rgba.size() != static_cast<size_t>(width) * height * 4) {
        Log::Error("screenshot " + path + ": there is no picture to write");
        return false;
    }
    std::vector<uint8_t> flipped = FlipRows(rgba.data(), width, height);
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), width * 4)) {
        Log::Error("screenshot " + path + ": cannot be written");
        return false;
    }
    return true;
}

PixelImage PixelImage::LoadPNG(const std::string& path) {
    PixelImage img;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        Log::Error("texture " + path + ": cannot be read (" + (why ? why : "unknown reason") + ")");
        return img;
    }
    img.width = w;
    img.height = h;
    img.rgba = FlipRows(data, w, h);
    stbi_image_free(data);
    return img;
}

Texture::~Texture() = default;

Texture2D::Texture2D(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 255);
}

std::shared_ptr<Texture2D> Texture2D::FromPixels(int width, int height, const uint8_t* rgba) {
    auto t = std::make_shared<Texture2D>(width, height);
    if (rgba && width > 0 && height > 0) t->SetPixels(rgba);
    return t;
}

std::shared_ptr<Texture2D> Texture2D::FromImage(const PixelImage& img) {
    if (img.empty()) return nullptr;
    return FromPixels(img.width, img.height, img.rgba.data());
}

std::shared_ptr<Texture2D> Texture2D::LoadPNG(const std::string& path) {
    auto t = FromImage(PixelImage::LoadPNG(path));
    if (t) t->path = path;
    return t;
}

const std::shared_ptr<Texture2D>& Texture2D::white() {
    static const std::shared_ptr<Texture2D> w = std::make_shared<Texture2D>(1, 1);
    return w;
}

Color Texture2D::GetPixel(int x, int y) const {
    x = Mathf::Clamp(x, 0, width_ - 1);
    y = Mathf::Clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture2D::SetPixels(const uint8_t* rgba) {
    std::memcpy(pixels_.data(), rgba, pixels_.size());
    ++version_;
}

RenderTexture::RenderTexture(int width, int height, int depthBits) : depthBits_(depthBits) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void RenderTexture::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    ++version_;
}

}  // namespace engine
