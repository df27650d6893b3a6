// Callback lists bound in level data: each call names a target object or component, an
// operation and an optional argument. Code invokes the whole list.
#pragma once
#include <string>
#include <vector>
#include "engine/scene/Object.h"
#include "engine/scene/Value.h"

namespace engine {

struct CallbackCall {
    Ref<Object> target;  // a GameObject (its components answer; "SetActive" acts on it) or a component
    std::string op;
    OpArg arg;
};

struct CallbackList {
    std::vector<CallbackCall> calls;
    void Invoke() const;
    bool empty() const { return calls.empty(); }
};

}  // namespace engine
