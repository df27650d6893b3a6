// Where a weapon rests in front of the camera; the revolver reads its rest position from it.
// Placing the view model comes with the view model's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

class WeaponPos : public engine::Behaviour {
public:
    engine::Vector3 currentDefault;

    static void Describe(engine::Schema<WeaponPos>& s);
};

}  // namespace game
