// Materials: a shader and named property values (floats, ints, colours, vectors,
// textures). Renderers share a material asset, or make their own copy on first change;
// a property block overrides values for one renderer without copying its material.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/render/Shader.h"
#include "engine/scene/Asset.h"

namespace engine {

// Named values by property id; the common part of materials and property blocks.
class ShaderProperties {
public:
    void SetFloat(std::string_view name, float v) { Set(Shader::PropertyToID(name), v); }
    void SetInt(std::string_view name, int v) { Set(Shader::PropertyToID(name), v); }
    void SetColor(std::string_view name, Color v) { Set(Shader::PropertyToID(name), v); }
    void SetVector(std::string_view name, Vector4 v) { Set(Shader::PropertyToID(name), v); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { Set(Shader::PropertyToID(name), std::move(t)); }
    void SetFloat(int id, float v) { Set(id, v); }
    void SetInt(int id, int v) { Set(id, v); }
    void SetColor(int id, Color v) { Set(id, v); }
    void SetVector(int id, Vector4 v) { Set(id, v); }
    void SetTexture(int id, std::shared_ptr<Texture> t) { Set(id, std::move(t)); }

    void Set(int id, ShaderValue v) { values_[id] = std::move(v); }
    const ShaderValue* Find(int id) const {
        auto it = values_.find(id);
        return it == values_.end() ? nullptr : &it->second;
    }
    bool Has(int id) const { return values_.count(id) != 0; }
    bool Has(std::string_view name) const { return Has(Shader::PropertyToID(name)); }
    bool isEmpty() const { return values_.empty(); }
    void Clear() { values_.clear(); }
    const std::map<int, ShaderValue>& values() const { return values_; }

protected:
    std::map<int, ShaderValue> values_;
};

class MaterialPropertyBlock : public ShaderProperties {
public:
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
};

class Material : public Asset, public ShaderProperties {
public:
    static constexpr const char* kAssetType = "Material";

    explicit Material(Shader* shader = nullptr);
    Material(const Material& other);
    Material& operator=(const Material&) = delete;
    ~Material() override;

    static std::shared_ptr<Material> Create(const std::string& shaderName);

    Shader* shader() const { return shader_; }
    void SetShader(Shader* s);

    // True when the shader reads the property or a value was set on this material.
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const;

    // Values come from the material, else the shader's default, else the global value.
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    int GetInt(int id) const;
    Color GetColor(int id) const;
    Vector4 GetVector(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    // The value the shader will see, or null when none is set anywhere.
    const ShaderValue* Resolve(int id) const;

    // "_Color" and "_MainTex".
    Color color() const;
    void SetColor(Color c);
    using ShaderProperties::SetColor;
    std::shared_ptr<Texture> mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> t);
    // "_MainTex_Offset": added to the texture coordinates (scrolling textures).
    Vector2 mainTextureOffset() const;
    void SetMainTextureOffset(Vector2 offset);

    void CopyPropertiesFrom(const Material& other) { values_ = other.values_; }

    // Draw order among transparent things; opaque below 2500.
    int renderQueue = 2000;

    // Every material alive now, in creation order (options that change all materials).
    static std::vector<Material*> AllLoaded();

private:
    Shader* shader_ = nullptr;
};

}  // namespace engine
