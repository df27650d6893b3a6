/*
 * Keeps the list of registered animators and advances the live, active ones by the frame's time.
 * Removal only nulls an entry, which the next step sweeps out, and the step walks a copy, so both
 * lists stay valid when animators come and go meanwhile.
 */
#include "engine/anim/AnimationModule.h"
#include <algorithm>
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace engine {

void AnimationModule::Add(Animator& a) {
    for (auto& r : animators_)
        if (r.get() == &a) return;
    animators_.emplace_back(&a);
}

void AnimationModule::Remove(Animator& a) {
    for (auto& r : animators_)
        if (r.get() == &a) r = nullptr;
}

void AnimationModule::AfterUpdate() {
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return !r; }),
                     animators_.end());
    // A clip event may enable, disable or destroy animators; step a snapshot.
    stepping_ = animators_;
    for (auto& r : stepping_) {
        Animator* a = r.get();
        // Tested at each turn, because an earlier animator's event may have disabled or destroyed
        // this one.
        if (!a || !a->isActiveAndEnabled() || a->gameObject()->dormant()) continue;
        a->Advance(Time::deltaTime);
    }
    stepping_.clear();
}

}  // namespace engine
