/*
 * Finds components by type name on an object, on a tagged object, across the scene or down a
 * hierarchy, and calls their operations by name, with null passing through each step so that
 * lookups and calls can be chained unchecked.
 */
#include "progress/ByName.h"
#include "engine/scene/Engine.h"

namespace game::byname {

engine::Component* On(const engine::GameObject* go, std::string_view type) {
    return go ? go->GetComponent(type) : nullptr;
}

engine::Component* OnTagged(std::string_view tag, std::string_view type) {
    return On(engine::GameObject::FindWithTag(tag), type);
}

engine::Component* InScene(std::string_view type) {
    const engine::TypeInfo* info = engine::Registry::Find(type);
    if (!info) return nullptr;
    for (auto& go : engine::Engine::current().objects()) {
        // Objects that are dormant, inactive or about to be destroyed do not count as found.
        if (!go || go->dormant() || go->pendingDestroy() || !go->activeInHierarchy()) continue;
        for (auto& c : go->components())
            if (!c->pendingDestroy() && info->isInstance(c.get())) return c.get();
    }
    return nullptr;
}

// Searches depth first, the object before its children; an inactive object hides its whole
// subtree.
engine::Component* InChildren(const engine::GameObject* go, std::string_view type) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    if (engine::Component* c = go->GetComponent(type)) return c;
    for (engine::Transform* child : go->transform()->children())
        if (engine::Component* c = InChildren(child->gameObject(), type)) return c;
    return nullptr;
}

bool Call(engine::Component* c, std::string_view op, const engine::OpArg& arg) {
    return c && c->CallOp(op, arg);
}

}  // namespace game::byname
