// The single argument an operation called by name may take.
#pragma once
#include <string>
#include <variant>
#include "engine/scene/Object.h"

namespace engine {

using OpArg = std::variant<std::monostate, int, float, std::string, bool, Ref<Object>>;

enum class ArgKind { None, Int, Float, String, Bool, Object };

}  // namespace engine
