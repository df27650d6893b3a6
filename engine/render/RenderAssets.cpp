// Loaders for the rendering assets that level data names by path under data/:
//   meshes      "builtin/Cube" (Sphere, Capsule, Cylinder, Plane, Quad) or an .obj file
//   textures    a .png, or a .json { "file": "x.png", "filter": "Point", "wrap": "Clamp" }
//   targets     a .json { "width": 320, "height": 180, "filter": "Point", "depth": 24 }
//   materials   a .json { "shader": "Lit", "renderQueue": 2000, "properties": {
//                 "_Color": [1, 0, 0, 1], "_Glossiness": 0.5, "_Steps": { "int": 3 },
//                 "_Offset": { "vector": [0, 0, 0, 0] }, "_MainTex": "textures/wall.png" } }
//   sprites     a .png (the whole picture), or a .json { "texture": "x.png",
//                 "rect": [0, 0, 32, 32], "pivot": [0.5, 0.5], "pixelsPerUnit": 100 }
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include "engine/data/Assets.h"
#include "engine/data/DataLibrary.h"
#include "engine/data/JsonLimits.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Case counts, so "x.PNG" does not end with ".png". The length test comes first because s.size() -
// n would wrap round for a name shorter than the suffix.
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Returns true only for a JSON object that passes the depth check; otherwise error says why. The
// loaders rely on this, since they look up keys without testing the root again.
bool ReadJson(const AssetSource& src, json& out, std::string& error) {
    std::ifstream in(src.fullPath, std::ios::binary);
    if (!in) {
        error = "the file cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = json::parse(ss.str());
    } catch (const json::exception& e) {  // a syntax error, or a number too large to hold
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
    if (!out.is_object()) {
        error = "the file must hold a JSON object";
        return false;
    }
    error = JsonDepthProblem(out);
    return error.empty();
}

// True for an array of n numbers, so reading them cannot throw.
bool IsNumbers(const json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (auto& x : v)
        if (!x.is_number()) return false;
    return true;
}

// Applies the optional keys shared by pictures and render targets. A missing key leaves the
// texture's own setting. A value that is not a string is read as "", matches no name and gets the
// same error as a misspelt one.
bool ParseFilter(const json& j, Texture& t, std::string& error) {
    if (j.contains("filter")) {
        std::string f = j["filter"].is_string() ? j["filter"].get<std::string>() : "";
        if (f == "Point") t.filterMode = FilterMode::Point;
        else if (f == "Bilinear") t.filterMode = FilterMode::Bilinear;
        else if (f == "Trilinear") t.filterMode = FilterMode::Trilinear;
        else {
            error = "\"filter\" must be \"Point\", \"Bilinear\" or \"Trilinear\"";
            return false;
        }
    }
    if (j.contains("wrap")) {
        std::string w = j["wrap"].is_string() ? j["wrap"].get<std::string>() : "";
        if (w == "Repeat") t.wrapMode = TextureWrapMode::Repeat;
        else if (w == "Clamp") t.wrapMode = TextureWrapMode::Clamp;
        else {
            error = "\"wrap\" must be \"Repeat\" or \"Clamp\"";
            return false;
        }
    }
    return true;
}

std::shared_ptr<Texture2D> LoadPicture(const std::string& fullPath, std::string& error) {
    std::string why;
    PixelImage img = PixelImage::LoadPNG(fullPath, &why);
    if (img.empty()) {
        // The reason names the file again; the asset's error line already does.
        auto colon = why.find(": ");
        // For example, "x.png: bad header" becomes "bad header"; a reason without ": " is kept
        // whole.
        error = colon == std::string::npos ? why : why.substr(colon + 2);
        return nullptr;
    }
    return Texture2D::FromImage(std::move(img));
}

// Swaps the last part of the description's path for file: "data/textures/wall.json" and "x.png"
// give "data/textures/x.png". It does not check file, so the caller must do that first.
std::string Sibling(const AssetSource& src, const std::string& file) {
    auto slash = src.fullPath.rfind('/');
    return slash == std::string::npos ? file : src.fullPath.substr(0, slash + 1) + file;
}

std::shared_ptr<RenderTexture> LoadTarget(const json& j, std::string& error) {
    // Read as 64 bits and checked before narrowing: 4294967297 must not become 1.
    auto within = [&](const char* key, int lowest, int highest, int& out) {
        auto it = j.find(key);
        // The parser stores non-negative whole numbers as unsigned and negative ones as signed. An
        // unsigned value is compared with highest before it is read as int64_t, where a huge one
        // would turn negative; the last test then applies lowest to both kinds. So 320 passes, 0
        // fails on lowest, and 320.0 is refused because it is not an integer.
        bool ok = it != j.end() && it->is_number_integer() &&
                  (it->is_number_unsigned() ? it->get<uint64_t>() <= static_cast<uint64_t>(highest)
                                            : it->get<int64_t>() >= lowest && it->get<int64_t>() <= highest) &&
                  it->get<int64_t>() >= lowest;
        if (!ok) {
            error = std::string("\"") + key + "\" must be a whole number of at least " + std::to_string(lowest) +
                    " and at most " + std::to_string(highest);
            return false;
        }
        out = static_cast<int>(it->get<int64_t>());
        return true;
    };
    constexpr int kMostDepthBits = 32;
    int w = 0, h = 0, depth = 24;
    if (!within("width", 1, RenderTexture::kMaxSide, w) || !within("height", 1, RenderTexture::kMaxSide, h)) return nullptr;
    if (j.contains("depth") && !within("depth", 1, kMostDepthBits, depth)) return nullptr;
    auto t = std::make_shared<RenderTexture>(w, h, depth);
    if (!ParseFilter(j, *t, error)) return nullptr;
    return t;
}

// A .png loads with the texture's default settings. Any other path is read as JSON, where "width"
// marks a render target and "file" names a picture. "width" is tested first, so a description
// holding both is a target.
std::shared_ptr<Texture> LoadTexture(const AssetSource& src, std::string& error) {
    if (EndsWith(src.path, ".png")) return LoadPicture(src.fullPath, error);
    json j;
    if (!ReadJson(src, j, error)) return nullptr;
    // A target named as a texture (a material showing it) is the same one a camera draws into.
    if (j.contains("width")) return Assets::Load<RenderTexture>(src.path);
    if (!j.contains("file") || !j["file"].is_string()) {
        error = "needs \"file\" naming a PNG beside it, or \"width\" and \"height\" for a render target";
        return nullptr;
    }
    // The picture must lie beside the description or below it: a name climbing out ("..")
    // or starting at the root would read any file of the machine, and an empty one the folder.
    const std::string file = j["file"].get<std::string>();
    if (!DataLibrary::IsSafeRelativePath(file)) {
        error = "\"file\" must name a PNG beside it, without \"..\" or a leading \"/\"";
        return nullptr;
    }
    // The picture is read here and not through Assets::Load, so filter and wrap do not touch a
    // texture loaded under the PNG's own path. If reading fails, LoadPicture has already set
    // error.
    auto t = LoadPicture(Sibling(src, file), error);
    if (t && !ParseFilter(j, *t, error)) return nullptr;
    return t;
}

// The JSON shape picks the setter. A bare number is a float, so an integer needs the "int"
// wrapper; a bare array of three or four is a colour, so a vector needs the "vector" wrapper. The
// branches run in order, so an object with a whole "int" and a "vector" is taken as an integer.
// Shapes that match nothing, such as an array of two or { "int": 2.5 }, reach the error at the
// end.
bool ParseProperty(Material& m, const std::string& name, const json& v, std::string& error) {
    if (v.is_number()) {
        m.SetFloat(name, v.get<float>());
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        for (auto& c : v)
            if (!c.is_number()) {
                error = "property \"" + name + "\": a colour is three or four numbers";
                return false;
            }
        // Alpha defaults to 1: [1, 0, 0] gives (1, 0, 0, 1).
        m.SetColor(name, Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f));
    } else if (v.is_object() && v.contains("int") && v["int"].is_number_integer()) {
        m.SetInt(name, v["int"].get<int>());
    } else if (v.is_object() && v.contains("vector")) {
        const json& q = v["vector"];
        if (!IsNumbers(q, 4)) {
            error = "property \"" + name + "\": a vector is four numbers";
            return false;
        }
        m.SetVector(name, Vector4(q[0].get<float>(), q[1].get<float>(), q[2].get<float>(), q[3].get<float>()));
    } else if (v.is_string()) {
        // This is an asset path of its own, unlike a texture's "file", which is relative to its
        // description. Loading it as Texture lets a material show a render target too.
        auto t = Assets::Load<Texture>(v.get<std::string>());
        if (!t) {
            error = "property \"" + name + "\": texture \"" + v.get<std::string>() + "\" did not load";
            return false;
        }
        m.SetTexture(name, t);
    } else {
        error = "property \"" + name + "\": expected a number, a colour, { \"int\": n }, { \"vector\": [x, y, z, w] } or a texture path";
        return false;
    }
    return true;
}

// Gives a complete material or none: a bad "renderQueue" or property returns null with the reason.
// A missing or non-string "shader" falls back to Lit, but a name Shader::Find does not know is an
// error.
std::shared_ptr<Material> LoadMaterial(const AssetSource& src, std::string& error) {
    json j;
    if (!ReadJson(src, j, error)) return nullptr;
    std::string shaderName = j.contains("shader") && j["shader"].is_string() ? j["shader"].get<std::string>() : "Lit";
    Shader* shader = Shader::Find(shaderName);
    if (!shader) {
        error = "unknown shader \"" + shaderName + "\"";
        return nullptr;
    }
    auto m = std::make_shared<Material>(shader);
    if (j.contains("renderQueue")) {
        if (!j["renderQueue"].is_number_integer()) {
            error = "\"renderQueue\" must be a whole number";
            return nullptr;
        }
        m->renderQueue = j["renderQueue"].get<int>();
    }
    if (j.contains("properties")) {
        if (!j["properties"].is_object()) {
            error = "\"properties\" must be an object";
            return nullptr;
        }
        // items() goes through the names in sorted order, not file order, so of several bad
        // properties the first by name is reported.
        for (auto& [name, v] : j["properties"].items())
            if (!ParseProperty(*m, name, v, error)) return nullptr;
    }
    return m;
}

std::shared_ptr<Mesh> LoadMesh(const AssetSource& src, std::string& error) {
    static const std::pair<const char*, PrimitiveType> builtins[] = {
        {"builtin/Sphere", PrimitiveType::Sphere}, {"builtin/Capsule", PrimitiveType::Capsule},
        {"builtin/Cylinder", PrimitiveType::Cylinder}, {"builtin/Cube", PrimitiveType::Cube},
        {"builtin/Plane", PrimitiveType::Plane}, {"builtin/Quad", PrimitiveType::Quad}};
    for (auto& [name, type] : builtins)
        if (src.path == name) return Mesh::Primitive(type);
    // An unknown built-in name is caught before the extension check, so "builtin/Cone" is answered
    // with the list of shapes and not with a demand for an .obj. With position 0, rfind tests only
    // the start of the path.
    if (src.path.rfind("builtin/", 0) == 0) {
        error = "there is no built-in mesh of that name (Cube, Sphere, Capsule, Cylinder, Plane, Quad)";
        return nullptr;
    }
    if (!EndsWith(src.path, ".obj")) {
        error = "meshes are .obj files or builtin/<shape>";
        return nullptr;
    }
    auto m = Mesh::LoadOBJ(src.fullPath);
    if (!m) error = "see the error above";
    return m;
}

std::shared_ptr<Sprite> LoadSprite(const AssetSource& src, std::string& error) {
    if (EndsWith(src.path, ".png")) {
        auto t = LoadPicture(src.fullPath, error);
        return t ? Sprite::Create(t) : nullptr;
    }
    json j;
    if (!ReadJson(src, j, error)) return nullptr;
    if (!j.contains("texture") || !j["texture"].is_string()) {
        error = "needs \"texture\"";
        return nullptr;
    }
    // Loaded as Texture, so a sprite can also show a render target.
    auto t = Assets::Load<Texture>(j["texture"].get<std::string>());
    if (!t) {
        error = "its texture did not load";
        return nullptr;
    }
    Rect rect;
    if (j.contains("rect")) {
        const json& r = j["rect"];
        if (!IsNumbers(r, 4)) {
            error = "\"rect\" must be [x, y, width, height]";
            return nullptr;
        }
        rect = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    }
    Vector2 pivot{0.5f, 0.5f};
    if (j.contains("pivot")) {
        if (!IsNumbers(j["pivot"], 2)) {
            error = "\"pivot\" must be [x, y]";
            return nullptr;
        }
        pivot = {j["pivot"][0].get<float>(), j["pivot"][1].get<float>()};
    }
    // A missing or non-number value falls back to 100, while a malformed "rect" or "pivot" fails
    // the load.
    float ppu = j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number() ? j["pixelsPerUnit"].get<float>() : 100;
    return Sprite::Create(t, rect, pivot, ppu);
}

// Runs during static initialisation, so the loaders are registered without a call from elsewhere.
// Everything here is local to this file and nothing outside can refer to it, so if it goes into a
// static library the linker may drop the object file, and the loaders with it, unless told to keep
// it.
const bool registered = [] {
    Assets::RegisterLoader<Texture>(LoadTexture);
    Assets::RegisterLoader<Texture2D>([](const AssetSource& s, std::string& e) -> std::shared_ptr<Texture2D> {
        auto t = std::dynamic_pointer_cast<Texture2D>(LoadTexture(s, e));
        // The cast gives null both for a failed load and for a render target. A reason LoadTexture
        // has already given is kept, as it says more than this one.
        if (!t && e.empty()) e = "a picture was expected, not a render target";
        return t;
    });
    Assets::RegisterLoader<RenderTexture>([](const AssetSource& s, std::string& e) -> std::shared_ptr<RenderTexture> {
        json j;
        return ReadJson(s, j, e) ? LoadTarget(j, e) : nullptr;
    });
    Assets::RegisterLoader<Material>(LoadMaterial);
    Assets::RegisterLoader<Mesh>(LoadMesh);
    Assets::RegisterLoader<Sprite>(LoadSprite);
    return true;
}();

}  // namespace

}  // namespace engine
