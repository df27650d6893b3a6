// Fuzzes the PNG reader, as every texture and sprite picture is read. Seeds: the .png
// pictures of data/ and the tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    engine::PixelImage img = engine::PixelImage::ReadPNG(data, size, "fuzz.png", &error);
    if (!img.empty() && img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4)
        fuzz::Fail("a picture's pixels do not match its size");
    if (!img.empty() && (img.width > engine::PixelImage::kMaxSide || img.height > engine::PixelImage::kMaxSide))
        fuzz::Fail("a picture past the size limit was read");
    return 0;
}
