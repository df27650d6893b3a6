/*
 * Holds three tables shared by the whole program: property names with their ids, global shader
 * values, and the built-in shaders. PropertyToID turns a name into a small number, and the other
 * lookups work on that number. A shader answers for its own properties through DefaultOf, while
 * globals sit in a separate map and are read through FindGlobal. The typed getters pass the stored
 * variant to the ShaderValueAs functions, which convert between related types or give a fallback.
 * The tables have no locking.
 */
#include "engine/render/Shader.h"

#include <unordered_map>
#include <unordered_set>
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// An id is the index of its name in names, and ids maps the other way, so both must grow together
// and entries are never removed.
struct IdTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

IdTable& Ids() {
    // Built on first use, so other static objects can ask for ids during start-up in whatever
    // order they are constructed.
    static IdTable t;
    return t;
}

std::unordered_map<int, ShaderValue>& Globals() {
    static std::unordered_map<int, ShaderValue> g;
    return g;
}

std::vector<std::unique_ptr<Shader>>& BuiltIns() {
    static std::vector<std::unique_ptr<Shader>> list = [] {
        auto id = [](const char* n) { return Shader::PropertyToID(n); };
        // A null texture still counts as a default value, so HasProperty is true for texture
        // properties that start out empty.
        std::shared_ptr<Texture> none;
        std::vector<std::unique_ptr<Shader>> l;
        // Both warping amounts at 0 leave the picture as modelled.
        std::vector<Shader::Property> surface = {
            {id("_Color"), Color::white()}, {id("_MainTex"), none},
            {id("_TextureWarping"), 0.0f}, {id("_VertexWarping"), 0.0f}};
        // Lit takes the surface properties and adds emission; Unlit below gets the plain list.
        std::vector<Shader::Property> lit = surface;
        lit.push_back({id("_EmissiveColor"), Color::black()});
        lit.push_back({id("_EmissiveTex"), none});
        lit.push_back({id("_EmissiveIntensity"), 1.0f});
        l.push_back(std::make_unique<Shader>("Lit", ShaderKind::Lit, lit));
        l.push_back(std::make_unique<Shader>("Unlit", ShaderKind::Unlit, surface));
        std::vector<Shader::Property> tinted = {{id("_Color"), Color::white()}, {id("_MainTex"), none}};
        l.push_back(std::make_unique<Shader>("Sprite", ShaderKind::Sprite, tinted));
        l.push_back(std::make_unique<Shader>("Particles", ShaderKind::Particles, tinted));
        l.push_back(std::make_unique<Shader>("Line", ShaderKind::Line, tinted));
        l.push_back(std::make_unique<Shader>(
            "Skybox", ShaderKind::Skybox,
            std::vector<Shader::Property>{{id("_Tint"), Color(0.32f, 0.48f, 0.75f, 1)},
                                          {id("_HorizonColor"), Color(0.75f, 0.8f, 0.85f, 1)},
                                          {id("_GroundColor"), Color(0.3f, 0.28f, 0.26f, 1)},
                                          {id("_Rotation"), 0.0f},
                                          {id("_Exposure"), 1.0f},
                                          {id("_MainTex"), none}}));
        return l;
    }();
    return list;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    IdTable& t = Ids();
    std::string key(name);
    auto it = t.ids.find(key);
    if (it != t.ids.end()) return it->second;
    // Ids count up from 0 in order of first request, so they can differ between runs; store names,
    // not ids.
    int id = static_cast<int>(t.names.size());
    t.names.push_back(key);
    t.ids.emplace(std::move(key), id);
    return id;
}

const std::string& Shader::IDToName(int id) {
    static const std::string unknown;
    IdTable& t = Ids();
    // The reference points into the names vector, which may move its strings when a new name is
    // added, so copy the result if it must outlast later PropertyToID calls.
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : unknown;
}

Shader* Shader::Find(const std::string& name) {
    for (auto& s : BuiltIns())
        if (s->name() == name) return s.get();
    static std::unordered_set<std::string> warned;
    // insert reports true only the first time a name is seen, which keeps a lookup repeated each
    // frame from flooding the log.
    if (warned.insert(name).second) Log::Warning("shader \"" + name + "\" does not exist");
    return nullptr;
}

bool Shader::HasProperty(int id) const { return DefaultOf(id) != nullptr; }

// The pointer refers to the shader's own list and lasts as long as the shader; null means it has
// no such property.
const ShaderValue* Shader::DefaultOf(int id) const {
    for (auto& p : properties_)
        if (p.id == id) return &p.defaultValue;
    return nullptr;
}

// Replaces the type along with the value: after setting a colour over a float, GetGlobalFloat
// gives 0.
void Shader::SetGlobal(int id, ShaderValue v) { Globals()[id] = std::move(v); }

const ShaderValue* Shader::FindGlobal(int id) {
    // The returned pointer stays good while other globals are added, but not after ClearGlobals.
    auto& g = Globals();
    auto it = g.find(id);
    return it == g.end() ? nullptr : &it->second;
}

void Shader::ClearGlobals() { Globals().clear(); }

float Shader::GetGlobalFloat(int id) {
    const ShaderValue* v = FindGlobal(id);
    return v ? ShaderValueAsFloat(*v) : 0.0f;
}
int Shader::GetGlobalInt(int id) {
    const ShaderValue* v = FindGlobal(id);
    return v ? ShaderValueAsInt(*v) : 0;
}
Color Shader::GetGlobalColor(int id) {
    const ShaderValue* v = FindGlobal(id);
    return v ? ShaderValueAsColor(*v) : Color::black();
}
Vector4 Shader::GetGlobalVector(int id) {
    const ShaderValue* v = FindGlobal(id);
    return v ? ShaderValueAsVector(*v) : Vector4{};
}
std::shared_ptr<Texture> Shader::GetGlobalTexture(int id) {
    const ShaderValue* v = FindGlobal(id);
    // Null can mean that the global is unset, holds another type, or holds an empty texture.
    if (!v) return nullptr;
    auto* t = std::get_if<std::shared_ptr<Texture>>(v);
    return t ? *t : nullptr;
}

float ShaderValueAsFloat(const ShaderValue& v, float fallback) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    return fallback;
}

int ShaderValueAsInt(const ShaderValue& v, int fallback) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    // The fraction is cut off towards zero, so 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
    return fallback;
}

Color ShaderValueAsColor(const ShaderValue& v, Color fallback) {
    if (auto* c = std::get_if<Color>(&v)) return *c;
    // Colours and vectors convert component by component, x to r through w to a, with no scaling
    // or clamping. Plain numbers are not spread over the components but give the fallback.
    if (auto* q = std::get_if<Vector4>(&v)) return {q->x, q->y, q->z, q->w};
    return fallback;
}

Vector4 ShaderValueAsVector(const ShaderValue& v, Vector4 fallback) {
    if (auto* q = std::get_if<Vector4>(&v)) return *q;
    if (auto* c = std::get_if<Color>(&v)) return {c->r, c->g, c->b, c->a};
    return fallback;
}

}  // namespace engine
