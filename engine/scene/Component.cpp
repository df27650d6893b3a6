/*
 * Answers questions of identity and passes on messages through the owning GameObject, so these
 * calls need an attached component.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

bool Component::CallOp(std::string_view op, const OpArg& arg) {
    // Without a type no operation is found; false lets CallbackList::Invoke warn that nothing
    // answered.
    const OpInfo* info = type_ ? type_->FindOp(op) : nullptr;
    if (!info) return false;
    info->call(*this, arg);
    return true;
}

void Component::SendMessage(const std::string& op, const OpArg& arg) const { gameObject_->SendMessage(op, arg); }

}  // namespace engine
