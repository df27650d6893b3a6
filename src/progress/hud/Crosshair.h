// The crosshair marks of the HUD; on touch play the camera hands the auto-aim the crosshair's
// rect to move. Drawing the marks comes with the HUD's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class Crosshair : public engine::Behaviour {
public:

    static void Describe(engine::Schema<Crosshair>& s);
};

}  // namespace game
