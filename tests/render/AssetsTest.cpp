// Rendering assets named by level data: materials with their properties, built-in and OBJ
// meshes, PNG textures with their sampling, render targets; bad files fail with the reason.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "engine/data/Assets.h"
#include "engine/data/DataLibrary.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

// Loads rendering assets from small files written into a scratch folder and checks either the
// finished object or the logged reason for refusing it. SetUp makes that folder the data library's
// root and puts a picture in it; the tests add their JSON, OBJ and broken files with Write and
// then load them by paths relative to the root.
class RenderAssets : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(scratch.path());
        // Opening a file for writing does not create its folder, so this has to exist before the
        // picture and the texture files are written.
        fs::create_directories(root / "textures");
        DataLibrary::Get().SetRoot(root.string());
        // A 2×2 picture: red, green / blue, white (top row first in the file).
        PixelImage img;
        img.width = img.height = 2;
        // The rows are stored bottom first, the reverse of the file: blue and white, then red and
        // green. That is why pixel (0, 0) is expected to be blue and (1, 1) green.
        img.rgba = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
        ASSERT_TRUE(img.SavePNG((root / "textures/check.png").string()));
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test loads it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    TestWorld world;
    testing_support::TempDir scratch;
    fs::path root;
};

}  // namespace

TEST_F(RenderAssets, MaterialsMeshesTexturesAndTargetsLoadFromData) {
    // "file" is looked up beside this JSON, in textures, while the material below names its
    // texture from the root.
    Write("textures/pixel.json", R"({ "file": "check.png", "filter": "Point", "wrap": "Clamp" })");
    // A width and height without a "file" describe a render target instead of a picture.
    Write("textures/low.json", R"({ "width": 320, "height": 180, "filter": "Point" })");
    // A bare list is read as a colour and a bare number as a float, so whole numbers and vectors
    // are wrapped in an object that names their kind. The colour's missing fourth number becomes
    // an alpha of 1.
    Write("wall.json", R"({ "shader": "Unlit", "renderQueue": 3000, "properties": {
        "_Color": [1, 0.5, 0], "_TextureWarping": 0.3, "_Steps": { "int": 4 },
        "_Offset": { "vector": [1, 2, 3, 4] }, "_MainTex": "textures/pixel.json" } })");
    // OBJ faces count their vertices from 1, so this one face uses all three and gives three
    // indices.
    Write("tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");

    auto m = Assets::Load<Material>("wall.json");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader(), Shader::unlit());
    EXPECT_EQ(m->renderQueue, 3000);
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_TextureWarping"), 0.3f);
    EXPECT_EQ(m->GetInt("_Steps"), 4);
    EXPECT_FLOAT_EQ(m->GetVector("_Offset").w, 4);
    auto tex = std::dynamic_pointer_cast<Texture2D>(m->mainTexture());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->filterMode, FilterMode::Point);
    EXPECT_EQ(tex->wrapMode, TextureWrapMode::Clamp);
    EXPECT_EQ(tex->GetPixel(0, 0), Color::blue()) << "row 0 is the picture's bottom row";
    EXPECT_EQ(tex->GetPixel(1, 1), Color::green());
    // Compares the pointers: the second load returns the same shared object, not an equal copy.
    EXPECT_EQ(Assets::Load<Material>("wall.json"), m) << "loaded once";

    auto target = Assets::Load<RenderTexture>("textures/low.json");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->width(), 320);
    EXPECT_EQ(target->filterMode, FilterMode::Point);

    EXPECT_EQ(Assets::Load<Mesh>("builtin/Cube"), Mesh::Primitive(PrimitiveType::Cube));
    auto tri = Assets::Load<Mesh>("tri.obj");
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->triangles().size(), 3u);
    auto sprite = Assets::Load<Sprite>("textures/check.png");
    ASSERT_NE(sprite, nullptr);
    // A picture loaded directly as a sprite is covered whole, so the rect is as wide as its 2
    // pixels.
    EXPECT_FLOAT_EQ(sprite->rect.width, 2);
}

TEST_F(RenderAssets, BadAssetsFailWithTheReason) {
    Write("bad_shader.json", R"({ "shader": "Glowing" })");
    Write("bad_prop.json", R"({ "properties": { "_Color": [1, "red", 0] } })");
    // The material itself is well formed; a texture that fails to load is enough to fail the
    // material too.
    Write("bad_tex.json", R"({ "properties": { "_MainTex": "textures/none.png" } })");
    // 1e400 is beyond the largest double, about 1.8e308, so the file is refused while it is
    // parsed, before the property is looked at.
    Write("huge_number.json", R"({ "properties": { "_Glossiness": 1e400 } })");
    Write("textures/bad_target.json", R"({ "width": 0, "height": 10 })");
    Write("textures/broken.png", "not a picture");
    Write("bad_vector.json", R"({ "properties": { "_Offset": { "vector": [1, "up", 3, 4] } } })");
    Write("bad_rect.json", R"({ "texture": "textures/check.png", "rect": [0, 0, "wide", 2] })");
    Write("bad_pivot.json", R"({ "texture": "textures/check.png", "pivot": ["middle", 0.5] })");
    struct Case { const char* type; const char* path; const char* reason; };
    // No file is written for missing.json or builtin/Teapot: being absent is what these two cases
    // test.
    const Case cases[] = {
        {Material::kAssetType, "bad_shader.json", "unknown shader \"Glowing\""},
        {Material::kAssetType, "bad_prop.json", "property \"_Color\": a colour is three or four numbers"},
        {Material::kAssetType, "bad_tex.json", "texture \"textures/none.png\" did not load"},
        {Material::kAssetType, "missing.json", "the file cannot be read"},
        {Material::kAssetType, "huge_number.json", "not valid JSON"},
        {RenderTexture::kAssetType, "textures/bad_target.json", "\"width\" must be a whole number of at least 1"},
        {Texture::kAssetType, "textures/broken.png", "not a readable PNG picture"},
        {Mesh::kAssetType, "builtin/Teapot", "there is no built-in mesh of that name"},
        {Material::kAssetType, "bad_vector.json", "property \"_Offset\": a vector is four numbers"},
        {Sprite::kAssetType, "bad_rect.json", "\"rect\" must be [x, y, width, height]"},
        {Sprite::kAssetType, "bad_pivot.json", "\"pivot\" must be [x, y]"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps one case's message from satisfying the next.
        LogCapture log;
        // This form takes the asset type as a value, so a single table can cover materials,
        // textures, meshes and sprites.
        EXPECT_EQ(Assets::Load(c.type, c.path), nullptr) << c.path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.path)) << c.path;
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << c.path;
    }
}
