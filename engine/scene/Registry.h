// The type registry: every component class registers a factory and a schema, its fields
// by name (what level data sets and Instantiate copies) and its operations by name (what
// delayed calls, messages, animation events and data-bound callbacks call).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Value.h"

namespace engine {

class Component;
class GameObject;
class Asset;

// Bits for the hooks a class overrides; the engine calls only those.
enum HookBits : uint32_t {
    kHookAwake = 1u << 0,
    kHookOnEnable = 1u << 1,
    kHookStart = 1u << 2,
    kHookFixedUpdate = 1u << 3,
    kHookUpdate = 1u << 4,
    kHookLateUpdate = 1u << 5,
    kHookOnDisable = 1u << 6,
    kHookOnDestroy = 1u << 7,
    kHookTriggerEnter = 1u << 8,
    kHookTriggerStay = 1u << 9,
    kHookTriggerExit = 1u << 10,
    kHookCollisionEnter = 1u << 11,
    kHookCollisionStay = 1u << 12,
    kHookCollisionExit = 1u << 13,
    kHookOnApplicationQuit = 1u << 14,
    kHookTriggers = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit,
    kHookCollisions = kHookCollisionEnter | kHookCollisionStay | kHookCollisionExit,
    kHookContacts = kHookTriggers | kHookCollisions,
    kHookAll = 0xFFFFFFFFu,
};

struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string> names);
    static void SetLayerName(int layer, const std::string& name);
};

enum class FieldKind {
    Bool, Int, Float, String, Enum, Vector2, Vector3, Quaternion, Color, LayerMask,
    GameObjectRef,  // a scene object or a template ({ "template": ... } in data)
    ComponentRef,   // refType names the component type
    Asset,          // refType names the asset type (AudioClip, Material, ...)
    Callbacks,
    List,           // element describes the items
};

// How a value of one field type is read, written and walked, without knowing its C++ type.
struct ValueType {
    FieldKind kind;
    std::string refType;
    const ValueType* element = nullptr;
    size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, size_t n) = nullptr;
    void* (*at)(void* list, size_t i) = nullptr;
    bool (*assignComponent)(void* field, Component* c) = nullptr;
    Object* (*getRef)(const void* field) = nullptr;  // object and component references
    bool (*assignAsset)(void* field, std::shared_ptr<Asset> a) = nullptr;
    void (*setInt)(void* field, int v) = nullptr;  // enums
    int (*getInt)(const void* field) = nullptr;
};

// Originals to their copies during Instantiate.
using RemapTable = std::unordered_map<const Object*, Object*>;

struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    std::function<void*(Component&)> ptr;
    std::function<void(Component& dst, const Component& src, const RemapTable& remap)> copy;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    uint32_t hooks = kHookAll;
    std::function<Component*(GameObject&)> create;  // null for abstract classes
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* FindField(std::string_view n) const;
    const OpInfo* FindOp(std::string_view n) const;
};

class Registry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static const std::vector<const TypeInfo*>& All();

    template <class T>
    static const TypeInfo& Get();  // registers T on first use (no schema unless T::Describe)

    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

}  // namespace engine
