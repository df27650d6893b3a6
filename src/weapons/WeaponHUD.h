// The main weapon icon in the weapon panel; the weapon slots find it at start.
// Drawing the icon comes with the charges' and icon's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class WeaponHUD : public engine::Behaviour {
public:

    static void Describe(engine::Schema<WeaponHUD>& s);
};

}  // namespace game
