/*
 * Finds components by type name on one object, up its parents, down its children or across the
 * running scene, and works on them by operation or field name. The searches keep no cache, so each
 * call walks the objects again. A null object or a search without a match gives null or an empty
 * list, and Call accepts that null, so a lookup can be passed straight to it.
 */
#include "world/Peers.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Registry.h"

namespace game::peers {

engine::Component* On(const engine::GameObject* go, std::string_view type) {
    return go ? go->GetComponent(type) : nullptr;
}

// Starts at go itself, so its own component wins over a parent's, and a near ancestor's over a
// farther one's.
engine::Component* InParents(const engine::GameObject* go, std::string_view type) {
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (engine::Component* c = t->gameObject()->GetComponent(type)) return c;
    return nullptr;
}

namespace {
// Depth first, an object's own components before its children's; FirstInChildren relies on that
// order. There is no active check here, unlike in InScene.
void CollectChildren(const engine::GameObject* go, const engine::TypeInfo& info,
                     std::vector<engine::Component*>& out) {
    for (auto& c : go->components())
        if (!c->pendingDestroy() && info.isInstance(c.get())) out.push_back(c.get());
    for (engine::Transform* child : go->transform()->children()) CollectChildren(child->gameObject(), info, out);
}
}  // namespace

std::vector<engine::Component*> InChildren(const engine::GameObject* go, std::string_view type) {
    std::vector<engine::Component*> out;
    const engine::TypeInfo* info = engine::Registry::Find(type);
    if (go && info) CollectChildren(go, *info, out);
    return out;
}

engine::Component* FirstInChildren(const engine::GameObject* go, std::string_view type) {
    std::vector<engine::Component*> all = InChildren(go, type);
    return all.empty() ? nullptr : all.front();
}

engine::Component* InScene(std::string_view type) {
    const engine::TypeInfo* info = engine::Registry::Find(type);
    if (!info) return nullptr;
    for (auto& go : engine::Engine::current().objects()) {
        if (!go || go->dormant() || go->pendingDestroy() || !go->activeInHierarchy()) continue;
        for (auto& c : go->components())
            if (!c->pendingDestroy() && info->isInstance(c.get())) return c.get();
    }
    return nullptr;
}

bool Call(engine::Component* c, std::string_view op, const engine::OpArg& arg) {
    return c && c->CallOp(op, arg);
}

engine::Component* ComponentField(engine::Component* c, std::string_view name) {
    return dynamic_cast<engine::Component*>(engine::RefFieldOf(c, name));
}

engine::Transform* TransformField(engine::Component* c, std::string_view name) {
    engine::Object* o = engine::RefFieldOf(c, name);
    // The field may hold either kind; null or another class fails both casts and ends in null.
    if (auto* go = dynamic_cast<engine::GameObject*>(o)) return go->transform();
    if (auto* comp = dynamic_cast<engine::Component*>(o)) return comp->transform();
    return nullptr;
}

}  // namespace game::peers
