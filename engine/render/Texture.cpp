#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

#include <png.h>
#include <filesystem>
#include <fstream>
#include <iterator>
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

PixelImage PixelImage::LoadPNG(const std::string& path, std::string* error) {
    // A folder opens as a stream but throws on the first read, so only plain files are read.
    std::error_code notAFile;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, notAFile)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        std::string why = "texture " + path + ": cannot be opened";
        if (error) *error = why;
        else Log::Error(why);
        return {};
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadPNG(bytes.data(), bytes.size(), path, error);
}

// Through libpng's whole-picture reader: it converts every PNG layout to RGBA8 and writes
// the rows bottom first straight into the image, so the picture exists once in memory.
PixelImage PixelImage::ReadPNG(const uint8_t* bytes, size_t size, const std::string& where, std::string* error) {
    auto fail = [&](const std::string& why) {
        std::string line = "texture " + where + ": " + why;
        if (error) *error = line;
        else Log::Error(line);
        return PixelImage{};
    };
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0)
        return fail("not a readable PNG picture");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size))
        return fail(std::string("cannot be read (") + png.message + ")");
    struct Release {
        png_image* p;
        ~Release() { png_image_free(p); }
    } release{&png};
    const uint64_t w = png.width, h = png.height;
    if (w > static_cast<uint64_t>(kMaxSide) || h > static_cast<uint64_t>(kMaxSide))
        return fail(std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " +
                    std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide));
    // Deflate packs at most about 1032 bytes into one, so a file shorter than its rows over
    // that cannot hold them: refuse it before allocating for a picture that is not there.
    // The header libpng has just accepted is the first chunk: bit depth, then colour type.
    constexpr uint64_t kMostDeflateRatio = 1032;
    const uint64_t bitDepth = bytes[24], colourType = bytes[25];
    const uint64_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const uint64_t rowBytes = 1 + (w * channels * bitDepth + 7) / 8;  // a filter byte, then the samples
    if (size * kMostDeflateRatio < h * rowBytes)
        return fail("the file is too short to hold " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    png.format = PNG_FORMAT_RGBA;
    PixelImage img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.rgba.resize(static_cast<size_t>(w * h * 4));
    // A negative stride writes the file's top row last: our rows run bottom to top.
    const png_int_32 stride = -static_cast<png_int_32>(w * 4);
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), stride, nullptr))
        return fail(std::string("cannot be read (") + png.message + ")");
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

std::shared_ptr<Texture2D> Texture2D::FromImage(PixelImage&& img) {
    if (img.empty() || img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4) return nullptr;
    auto t = std::make_shared<Texture2D>(1, 1);
    t->width_ = img.width;
    t->height_ = img.height;
    t->pixels_ = std::move(img.rgba);
    img = PixelImage{};
    return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadPNG(const std::string& path) {
    auto t = FromImage(PixelImage::LoadPNG(path));  // takes the decoded pixels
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
    width_ = std::clamp(width, 1, kMaxSide);
    height_ = std::clamp(height, 1, kMaxSide);
}

void RenderTexture::SetSize(int width, int height) {
    width_ = std::clamp(width, 1, kMaxSide);
    height_ = std::clamp(height, 1, kMaxSide);
    ++version_;
}

}  // namespace engine
