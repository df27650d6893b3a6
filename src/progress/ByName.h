// Reaching components of parts of the game that may not be in the build yet (statistics,
// the player body, rich presence) by their registered type, field and operation names:
// lookups answer null and calls do nothing until such a class registers itself.
#pragma once
#include <string_view>
#include "engine/scene/GameObject.h"

namespace game::byname {

engine::Component* On(const engine::GameObject* go, std::string_view type);
engine::Component* OnTagged(std::string_view tag, std::string_view type);
engine::Component* InScene(std::string_view type);
engine::Component* InChildren(const engine::GameObject* go, std::string_view type);  // first, active only
bool Call(engine::Component* c, std::string_view op, const engine::OpArg& arg = {});

// A field of exactly type V, or null.
template <class V>
V* Field(engine::Component* c, std::string_view name) {
    if (!c) return nullptr;
    const engine::FieldInfo* f = c->type().FindField(name);
    if (!f || f->type != &engine::detail::ValueTypeOf<V>()) return nullptr;
    return static_cast<V*>(f->ptr(*c));
}

// A bool field read as false when absent.
inline bool Flag(engine::Component* c, std::string_view name) {
    bool* b = Field<bool>(c, name);
    return b && *b;
}

}  // namespace game::byname
