// Components of parts of the game that are not built yet, reached by their type name: a
// test adds the real class when one is registered under the name, else its stand-in,
// registered under that name on first use.
#pragma once
#include <string>
#include "engine/scene/GameObject.h"
#include "engine/scene/Schema.h"

namespace weapons_test {

template <class StandIn>
engine::Component* AddByName(engine::GameObject* go, const char* typeName) {
    if (!engine::Registry::Find(typeName)) {
        engine::detail::ExplicitName<StandIn>::value = typeName;
        engine::Registry::Get<StandIn>();
    }
    return go->AddComponent(typeName);
}

}  // namespace weapons_test
