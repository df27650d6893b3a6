// The in-game HUD root under the camera; the camera finds it at start to switch HUD styles.
// The HUD's own layout comes with the HUD's own part of the game.
#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

class HudController : public engine::Behaviour {
public:

    static void Describe(engine::Schema<HudController>& s);
};

}  // namespace game
