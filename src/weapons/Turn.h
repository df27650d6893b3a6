// The revolver's cylinder: a shot spins it up, the spin winds down, and the cylinder then
// settles back into place with a click. The revolver calls DoTurn on every shot and drives
// spinSpeed directly while a charged shot winds up.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class AudioSource;
}

namespace game {

class Turn : public engine::Behaviour {
public:
    engine::Vector3 angle{0, 0, 1};  // spin axis in local space
    float speed = 1;                  // settling rate
    float spinSpeed = 0;
    bool turning = false;
    bool spinning = false;
    engine::Vector3 tempRot;   // Euler angles the cylinder settles to
    engine::Vector3 totalRot;  // Euler angles at the end of the last frame
    engine::Vector3 origRot;
    engine::Vector3 target;
    engine::Ref<engine::AudioSource> aud;  // the click

    void Start() override;
    void LateUpdate() override;

    void DoTurn();

    static void Describe(engine::Schema<Turn>& s);
};

}  // namespace game
