// A base for components that must not run inside custom levels: created while the
// active scene is a custom level's "Main", it removes its whole object at once.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class LockedOrvikBehaviour : public engine::Behaviour {
public:
    // Final: the lock must run before anything a subclass would do on waking.
    void Awake() final;
};

}  // namespace game
