// Reaching components of other subsystems by their registered type name, for the calls a
// component makes into parts of the game whose classes may not be in the build: the lookups
// answer null (and the calls do nothing) until such a class registers itself, and take
// effect from then on. A field is read only when its declared type is exactly V.
#pragma once
#include <string_view>
#include <vector>
#include "engine/scene/GameObject.h"

namespace game::peers {

engine::Component* On(const engine::GameObject* go, std::string_view type);
engine::Component* InParents(const engine::GameObject* go, std::string_view type);
std::vector<engine::Component*> InChildren(const engine::GameObject* go, std::string_view type);
engine::Component* FirstInChildren(const engine::GameObject* go, std::string_view type);
engine::Component* InScene(std::string_view type);  // first active one, by a scene-wide search

// Calls an operation by name; false when c is null or has no such operation.
bool Call(engine::Component* c, std::string_view op, const engine::OpArg& arg = {});

template <class V>
V* Field(engine::Component* c, std::string_view name) {
    return engine::FieldOf<V>(c, name);
}

// A reference field holding a component of any class, or null.
engine::Component* ComponentField(engine::Component* c, std::string_view name);
// A field holding a transform or an object, as a transform; null when unset or absent.
engine::Transform* TransformField(engine::Component* c, std::string_view name);

}  // namespace game::peers
