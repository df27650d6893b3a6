// Picks the first run's intro or the short one of later runs when the scene wakes, by the
// progress store's intro flag, then hides itself.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class IntroTextChecker : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> firstTime, secondTime;

    void Awake() override;

    static void Describe(engine::Schema<IntroTextChecker>& s);
};

}  // namespace game
