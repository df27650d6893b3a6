// One-off hints for the player (the secret orbs' supercharge tip, the replay statistics tip):
// the one place they go through on their way to the HUD's message box.
#pragma once
#include <string>

namespace game {

void ShowHudTip(const std::string& text, float delaySeconds, bool withSound);

}  // namespace game
