/*
 * Keeps the enabled flag and hands delayed calls and routines to the running engine. Those go
 * through Engine::current(), which aborts when no engine runs, while SetEnabled then just changes
 * the flag.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/Engine.h"

namespace engine {

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Changed before the engine is told, so OnEnable and OnDisable already read the new value.
    enabled_ = value;
    if (Engine* e = Engine::instance()) e->OnBehaviourEnabled(*this, value);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject()->activeInHierarchy(); }

void Behaviour::Invoke(const std::string& op, float delay) { Engine::current().Invoke(*this, op, delay, -1); }
// Invoke passes a rate of -1 where this passes a real one.
void Behaviour::InvokeRepeating(const std::string& op, float delay, float rate) {
    Engine::current().Invoke(*this, op, delay, rate);
}
void Behaviour::CancelInvoke() { Engine::current().CancelInvoke(*this, nullptr); }
void Behaviour::CancelInvoke(const std::string& op) { Engine::current().CancelInvoke(*this, &op); }
bool Behaviour::IsInvoking() const { return Engine::current().IsInvoking(*this, nullptr); }
bool Behaviour::IsInvoking(const std::string& op) const { return Engine::current().IsInvoking(*this, &op); }

RoutineId Behaviour::StartCoroutine(Routine routine) { return Engine::current().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopCoroutine(RoutineId id) { Engine::current().StopRoutine(id); }
void Behaviour::StopAllCoroutines() { Engine::current().StopRoutines(*this); }

}  // namespace engine
