// Remembers the mission to come back to across scene loads: the abrupt level changer makes
// it before leaving a level and destroys it on the way back; the level-name finder reads it.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class PreviousMissionSaver : public engine::Behaviour {
public:
    int previousMission = 0;

    void Start() override;

    static void Describe(engine::Schema<PreviousMissionSaver>& s);
};

}  // namespace game
