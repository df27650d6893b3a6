// The trigger at a level's start that brings the inert player to life on first entry: body
// and camera on, a shake and a sound, weapons and arm handed out, the level clock started
// when asked, and a list of objects (weapon models, HUD pieces) switched on one by one.
#pragma once
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class NewMovement;
class GunControl;

class PlayerActivator : public engine::Behaviour {
public:
    // Set by the level data.
    std::vector<engine::Ref<engine::GameObject>> toActivate;
    float delay = 0;  // seconds between two objects
    bool startTimer = false;

    // Running state.
    bool activated = false;
    int i = 0;  // the next object to switch on
    engine::Ref<NewMovement> nm;
    engine::Ref<GunControl> gc;

    void OnTriggerEnter(engine::Collider& other) override;
    void ActivateObjects();

    static void Describe(engine::Schema<PlayerActivator>& s);
};

}  // namespace game
