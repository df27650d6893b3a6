/*
 * Looks up material values in layers and tracks the materials alive. The material's typed getters
 * go through Resolve, convert what it finds, and give zero, black or null when it finds nothing. A
 * property block searches only its own values, with no fallback to a shader. Constructors add to
 * the live list and the destructor removes from it, so the list holds raw pointers and owns
 * nothing.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Built on first use, so materials created during static initialisation elsewhere find a ready
// list.
std::vector<Material*>& Live() {
    static std::vector<Material*> list;
    return list;
}
const int kColorId = Shader::PropertyToID("_Color");
const int kMainTexId = Shader::PropertyToID("_MainTex");
}  // namespace

float MaterialPropertyBlock::GetFloat(int id) const {
    const ShaderValue* v = Find(id);
    return v ? ShaderValueAsFloat(*v) : 0.0f;
}

Color MaterialPropertyBlock::GetColor(int id) const {
    const ShaderValue* v = Find(id);
    return v ? ShaderValueAsColor(*v) : Color::black();
}

Material::Material(Shader* shader) : shader_(shader ? shader : Shader::lit()) { Live().push_back(this); }

// The copy shares the shader and any textures but has its own value map. It drops the source's
// asset path, and must join the live list itself because the other constructor does not run.
Material::Material(const Material& other)
    : Asset(other), ShaderProperties(other), renderQueue(other.renderQueue), shader_(other.shader_) {
    path.clear();
    Live().push_back(this);
}

Material::~Material() {
    auto& l = Live();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

std::shared_ptr<Material> Material::Create(const std::string& shaderName) {
    // If the lookup gives null, the constructor falls back to the lit shader; the asset is still
    // named as asked.
    auto m = std::make_shared<Material>(Shader::Find(shaderName));
    m->assetName = shaderName;
    return m;
}

void Material::SetShader(Shader* s) {
    if (s) shader_ = s;
}

bool Material::HasProperty(int id) const { return Has(id) || (shader_ && shader_->HasProperty(id)); }

const ShaderValue* Material::Resolve(int id) const {
    if (const ShaderValue* v = Find(id)) return v;
    // A property the shader declares always has a value of its own; globals fill the rest.
    if (shader_)
        if (const ShaderValue* d = shader_->DefaultOf(id)) return d;
    return Shader::FindGlobal(id);
}

float Material::GetFloat(int id) const {
    const ShaderValue* v = Resolve(id);
    return v ? ShaderValueAsFloat(*v) : 0.0f;
}

int Material::GetInt(int id) const {
    const ShaderValue* v = Resolve(id);
    return v ? ShaderValueAsInt(*v) : 0;
}

Color Material::GetColor(int id) const {
    const ShaderValue* v = Resolve(id);
    return v ? ShaderValueAsColor(*v) : Color::black();
}

Vector4 Material::GetVector(int id) const {
    const ShaderValue* v = Resolve(id);
    return v ? ShaderValueAsVector(*v) : Vector4{};
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const ShaderValue* v = Resolve(id);
    if (!v) return nullptr;
    // A value of another type under this id counts as no texture.
    auto* t = std::get_if<std::shared_ptr<Texture>>(v);
    return t ? *t : nullptr;
}

Color Material::color() const { return GetColor(kColorId); }
void Material::SetColor(Color c) { Set(kColorId, c); }
std::shared_ptr<Texture> Material::mainTexture() const { return GetTexture(kMainTexId); }
void Material::SetMainTexture(std::shared_ptr<Texture> t) { Set(kMainTexId, std::move(t)); }

Vector2 Material::mainTextureOffset() const {
    static const int kOffsetId = Shader::PropertyToID("_MainTex_Offset");
    Vector4 v = GetVector(kOffsetId);
    return {v.x, v.y};
}
void Material::SetMainTextureOffset(Vector2 offset) {
    static const int kOffsetId = Shader::PropertyToID("_MainTex_Offset");
    Set(kOffsetId, Vector4{offset.x, offset.y, 0, 0});
}

// Returns a copy, so creating or destroying materials does not disturb a walk over it; each
// pointer is valid only while its material lives.
std::vector<Material*> Material::AllLoaded() { return Live(); }

}  // namespace engine
