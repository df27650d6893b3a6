// A pit that marks a secret mission in the progress store each time the player enters it:
// found (halfUnlock) or completed. Level data places it beside a final pit.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class SecretMissionPit : public engine::Behaviour {
public:
    int missionNumber = 0;
    bool halfUnlock = false;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Describe(engine::Schema<SecretMissionPit>& s);
};

}  // namespace game
