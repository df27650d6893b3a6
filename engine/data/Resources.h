// Things the game loads by name from its own data rather than from a level: templates
// (the on-screen touch controls, for one) and assets.
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include "engine/data/Assets.h"
#include "engine/scene/GameObject.h"

namespace engine {

struct Resources {
    // The template of that name (templates/<name>.json), ready to Instantiate; null after
    // logging why.
    static GameObject* LoadTemplate(const std::string& name);

    template <class T>
    static auto Load(const std::string& name) {
        if constexpr (std::is_same_v<T, GameObject>) return LoadTemplate(name);
        else return Assets::Load<T>(name);
    }
};

}  // namespace engine
