// The view model's sway while the player walks: a part swings right, back to the centre,
// left and back, slowing as it swings out, and settles at the centre when the player stops.
// Footsteps spawns a footstep object when a walk clip calls it at a set frame.
#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace game {

class NewMovement;

class WalkingBob : public engine::Behaviour {
public:
    engine::Ref<NewMovement> nmov;  // among its parents
    engine::Vector3 originalPos, rightPos, leftPos, target;
    bool backToStart = false;
    float speed = 0;

    void Awake() override;
    void Update() override;

    static void Describe(engine::Schema<WalkingBob>& s);
};

class Footsteps : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> footstep;  // level data: the template spawned

    void Footstep();

    static void Describe(engine::Schema<Footsteps>& s);
};

}  // namespace game
