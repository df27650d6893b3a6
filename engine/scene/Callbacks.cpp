#include "engine/scene/Callbacks.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

void CallbackList::Invoke() const {
    // Copy first: a call may change the list's owner.
    std::vector<CallbackCall> copy = calls;
    for (const auto& c : copy) {
        Object* target = c.target.get();
        if (!target) continue;
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            if (c.op == "SetActive") {
                const bool* b = std::get_if<bool>(&c.arg);
                const int* i = std::get_if<int>(&c.arg);
                go->SetActive(b ? *b : (i ? *i != 0 : true));
                continue;
            }
            // The components as they stand now: an operation may add or remove some, which
            // would move the list under a loop over it.
            std::vector<Ref<Component>> receivers;
            for (auto& comp : go->components()) receivers.emplace_back(comp.get());
            bool answered = false;
            for (auto& r : receivers)
                if (Component* comp = r.get(); comp && !comp->pendingDestroy() && comp->CallOp(c.op, c.arg))
                    answered = true;
            if (!answered) Log::Warning("callback \"" + c.op + "\" found no operation on \"" + go->name() + "\"");
        } else if (auto* comp = dynamic_cast<Component*>(target)) {
            if (!comp->CallOp(c.op, c.arg))
                Log::Warning("callback \"" + c.op + "\" found no operation on \"" + comp->name() + "\"");
        }
    }
}

}  // namespace engine
