// Hostile pictures: only PNG is read whatever the name says, the size in the header is
// checked before anything is decoded, and a picture that reads comes out once, bottom row
// first, with the texture taking its pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/DataLibrary.h"
#include "engine/render/Texture.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A real 2 x 2 picture from our own writer: red and green below, blue and see-through white above.
std::vector<uint8_t> SmallPng(const TempDir& dir) {
    PixelImage img;
    img.width = img.height = 2;
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    EXPECT_TRUE(img.SavePNG(dir / "small.png"));
    std::string s = dir.Read("small.png");
    return {s.begin(), s.end()};
}
// The same file with the header claiming another size (and a checksum that agrees).
std::vector<uint8_t> Claiming(std::vector<uint8_t> png, uint32_t w, uint32_t h) {
    PutU32(png, 16, w);
    PutU32(png, 20, h);
    PutU32(png, 29, Crc(&png[12], 17));
    return png;
}

TEST(HostilePictures, APictureReadsOnceBottomRowFirst) {
    TempDir dir;
    std::vector<uint8_t> png = SmallPng(dir);
    std::string error;
    PixelImage img = PixelImage::ReadPNG(png.data(), png.size(), "small.png", &error);
    ASSERT_FALSE(img.empty()) << error;
    EXPECT_EQ(img.ColorAt(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(img.ColorAt(1, 1).a, 128 / 255.0f);
    const uint8_t* pixels = img.rgba.data();
    auto tex = Texture2D::FromImage(std::move(img));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->pixels().data(), pixels) << "the texture copied the pixels";
    EXPECT_EQ(tex->width(), 2);
}

TEST(HostilePictures, WhatIsNotAPngOrTooLargeIsRefusedFromItsHeader) {
    TempDir dir;
    const std::vector<uint8_t> png = SmallPng(dir);
    // A 17-byte TGA header claiming 65535 x 65535, as a .png would hold it.
    const std::vector<uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"another format", tga, "not a readable PNG picture"},
        {"nothing", {}, "not a readable PNG picture"},
        {"a side past the limit", Claiming(png, 100000, 2), "larger than 4096 x 4096"},
        {"a size the file cannot hold", Claiming(png, 4000, 4000), "too short to hold 4000 x 4000"},
        {"a header cut short", {png.begin(), png.begin() + 20}, "cannot be read"},
    };
    for (const Case& c : cases) {
        std::string error;
        PixelImage img = PixelImage::ReadPNG(c.bytes.data(), c.bytes.size(), "hostile.png", &error);
        EXPECT_TRUE(img.empty()) << c.what;
        EXPECT_NE(error.find("hostile.png"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(HostilePictures, AFailedAssetIsReadAndReportedOnceInALoad) {
    TempDir dir;
    // A picture that is not one, used four times in one load.
    dir.Write("textures/fake.png", "not a picture at all");
    TestWorld world;
    DataLibrary::Get().SetRoot(dir.path());
    LogCapture log;
    DataLibrary::Get().BeginLoad();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Assets::Load<Texture>("textures/fake.png"), nullptr);
    DataLibrary::Get().EndLoad(true);
    int lines = 0;
    for (const auto& e : log.entries()) lines += e.text.find("textures/fake.png") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The load is over: the next one reads the file again (it may have been fixed).
    log.Clear();
    EXPECT_EQ(Assets::Load<Texture>("textures/fake.png"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a readable PNG picture"));
}

// Level data can name a folder where a file belongs ("file": "" is the folder of the
// description itself); reading one made the stream reader throw, which ended the game. A
// picture name climbing out of the data folder is refused as well.
TEST(HostilePictures, APictureNamingAFolderOrClimbingOutIsRefused) {
    TempDir dir;
    dir.Write("outside.png", "x");
    dir.Write("data/textures/sub/keep", "x");
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"", "must name a PNG beside it"},
        {"sub", "cannot be opened"},
        {"../../outside.png", "must name a PNG beside it"},
        {"/etc/hostname", "must name a PNG beside it"},
    };
    TestWorld world;
    DataLibrary::Get().SetRoot(dir / "data");
    LogCapture log;
    for (const auto& c : cases) {
        dir.Write("data/textures/t.json", std::string("{\"file\": \"") + c.file + "\"}");
        EXPECT_EQ(Assets::Load<Texture>("textures/t.json"), nullptr) << c.file;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.says)) << c.file;
        log.Clear();
    }
    EXPECT_EQ(Assets::Load<Texture>("textures/sub"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "names a folder"));
}

TEST(HostilePictures, RenderTargetSizesAreLimited) {
    TempDir dir;
    dir.Write("textures/wrap.json", R"({ "width": 4294967297, "height": 180 })");
    dir.Write("textures/huge.json", R"({ "width": 100000, "height": 100000 })");
    dir.Write("textures/fine.json", R"({ "width": 8192, "height": 1 })");
    TestWorld world;
    DataLibrary::Get().SetRoot(dir.path());
    LogCapture log;
    EXPECT_EQ(Assets::Load<RenderTexture>("textures/wrap.json"), nullptr);
    EXPECT_EQ(Assets::Load<RenderTexture>("textures/huge.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"width\" must be a whole number of at least 1 and at most 8192"));
    auto fine = Assets::Load<RenderTexture>("textures/fine.json");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->width(), 8192);
    // Sizes made in code are kept within the limit too.
    RenderTexture made(100000, 5);
    EXPECT_EQ(made.width(), RenderTexture::kMaxSide);
    made.SetSize(-3, 1 << 30);
    EXPECT_EQ(made.width(), 1);
    EXPECT_EQ(made.height(), RenderTexture::kMaxSide);
}

}  // namespace
