// The space in front of an interactive world-space screen (the tile puzzle): while the player
// stands in it the weapons are holstered and the arm taps instead of punching, so the fire
// button works the screen under the crosshair. Leaving brings the weapons back.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Collider;
}

namespace game {

class FistControl;
class GunControl;

class ScreenZone : public engine::Behaviour {
public:
    engine::Ref<GunControl> gc;   // found on first contact
    engine::Ref<FistControl> pun;  // found on first contact
    bool inUse = false;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::Schema<ScreenZone>& s);

private:
    bool FindPlayerParts(engine::Collider& other);
};

}  // namespace game
