// Steps every enabled animator once per frame, after routines and delayed calls and before
// LateUpdate, on scaled time (a time scale of 0 holds every clip and its events).
#pragma once
#include <vector>
#include "engine/scene/Engine.h"

namespace engine {

class Animator;

class AnimationModule : public Module {
public:
    ModuleOrder order() const override { return ModuleOrder::Animation; }
    void AfterUpdate() override;
    void Add(Animator& a);
    void Remove(Animator& a);

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animator>> stepping_;
};

}  // namespace engine
