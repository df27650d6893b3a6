// Shaders by name, property names as ids, and the global shader values every material
// sees (colour precision, under-water flag...). The backends know each built-in shader's
// program; here a shader is the list of properties it reads, with their defaults.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace engine {

class Texture;

using ShaderValue = std::variant<float, int, Color, Vector4, std::shared_ptr<Texture>>;

enum class ShaderKind { Lit, Unlit, Sprite, Particles, Line, Skybox };

class Shader {
public:
    struct Property {
        int id;
        ShaderValue defaultValue;
    };

    // The built-ins are "Lit", "Unlit", "Sprite", "Particles", "Line" and "Skybox".
    // Unknown names give null and log a warning once.
    static Shader* Find(const std::string& name);
    static Shader* lit() { return Find("Lit"); }
    static Shader* unlit() { return Find("Unlit"); }

    // Names and ids are one to one for the life of the program.
    static int PropertyToID(std::string_view name);
    static const std::string& IDToName(int id);

    const std::string& name() const { return name_; }
    ShaderKind kind() const { return kind_; }
    bool HasProperty(int id) const;
    const ShaderValue* DefaultOf(int id) const;
    const std::vector<Property>& properties() const { return properties_; }

    // Global values by name or id: materials that lack a property read the global one.
    static void SetGlobalFloat(std::string_view name, float v) { SetGlobal(PropertyToID(name), v); }
    static void SetGlobalInt(std::string_view name, int v) { SetGlobal(PropertyToID(name), v); }
    static void SetGlobalColor(std::string_view name, Color v) { SetGlobal(PropertyToID(name), v); }
    static void SetGlobalVector(std::string_view name, Vector4 v) { SetGlobal(PropertyToID(name), v); }
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> v) { SetGlobal(PropertyToID(name), std::move(v)); }
    static void SetGlobalFloat(int id, float v) { SetGlobal(id, v); }
    static void SetGlobalInt(int id, int v) { SetGlobal(id, v); }
    static void SetGlobalColor(int id, Color v) { SetGlobal(id, v); }
    static void SetGlobalVector(int id, Vector4 v) { SetGlobal(id, v); }
    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static int GetGlobalInt(std::string_view name) { return GetGlobalInt(PropertyToID(name)); }
    static Color GetGlobalColor(std::string_view name) { return GetGlobalColor(PropertyToID(name)); }
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static float GetGlobalFloat(int id);
    static int GetGlobalInt(int id);
    static Color GetGlobalColor(int id);
    static Vector4 GetGlobalVector(int id);
    static std::shared_ptr<Texture> GetGlobalTexture(int id);
    static const ShaderValue* FindGlobal(int id);
    static void SetGlobal(int id, ShaderValue v);
    // Forgets every global value (a fresh game start, or between tests).
    static void ClearGlobals();

    Shader(std::string name, ShaderKind kind, std::vector<Property> props)
        : name_(std::move(name)), kind_(kind), properties_(std::move(props)) {}

private:
    std::string name_;
    ShaderKind kind_;
    std::vector<Property> properties_;
};

// Reads a value as a number of the wanted kind: ints and floats convert, others give fallback.
float ShaderValueAsFloat(const ShaderValue& v, float fallback = 0);
int ShaderValueAsInt(const ShaderValue& v, int fallback = 0);
Color ShaderValueAsColor(const ShaderValue& v, Color fallback = Color::black());
Vector4 ShaderValueAsVector(const ShaderValue& v, Vector4 fallback = {});

}  // namespace engine
