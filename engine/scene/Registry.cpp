/*
 * Keeps the process-wide tables of component types and layer names. Add takes ownership of a
 * TypeInfo and indexes it by name and by C++ type; the Find calls then answer from those maps,
 * with null for an unknown key. Layer names sit in a separate table of 32 slots, where an empty
 * string marks an unnamed layer.
 */
#include "engine/scene/Registry.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include "engine/scene/Schema.h"

namespace engine {
namespace {
// Only owned holds the objects; the other three borrow pointers, which stay valid as the vectors
// grow because each TypeInfo has its own heap allocation.
struct Store {
    std::vector<std::unique_ptr<TypeInfo>> owned;
    std::vector<const TypeInfo*> all;
    std::unordered_map<std::string, const TypeInfo*> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
};
Store& store() {
    static Store s;
    return s;
}

// Built on first call, so it can be used during static initialisation in other source files too.
std::array<std::string, 32>& layerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const TypeInfo* Registry::Find(std::string_view name) {
    auto it = store().byName.find(std::string(name));
    return it == store().byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index type) {
    auto it = store().byType.find(type);
    return it == store().byType.end() ? nullptr : it->second;
}

const std::vector<const TypeInfo*>& Registry::All() { return store().all; }

// Registering a name or type again redirects its lookup to the newer entry, while the older one
// stays alive and listed in All.
TypeInfo& Registry::Add(std::unique_ptr<TypeInfo> info) {
    TypeInfo& ref = *info;
    Store& s = store();
    s.byName[ref.name] = &ref;
    s.byType[ref.type] = &ref;
    s.all.push_back(&ref);
    s.owned.push_back(std::move(info));
    return ref;
}

int LayerMask::NameToLayer(const std::string& name) {
    auto& n = layerNames();
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? layerNames()[layer] : ""; }

// Unknown names add no bit. With the default names, Water (4) and UI (5) give 16 | 32 = 48.
int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (auto& n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) layerNames()[layer] = name;
}

namespace detail {
std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below; on failure the mangled
    // name is returned unchanged.
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && out ? out : name;
    std::free(out);
    return result;
}
}  // namespace detail

}  // namespace engine
