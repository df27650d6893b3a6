// One-off hints for the player (the secret orbs' supercharge tip, the replay statistics tip):
// the one place they go through, so they reach the message box once it is on the HUD. Until
// then the text is kept in the log file.
#pragma once
#include <string>

namespace game {

void ShowHudTip(const std::string& text, float delaySeconds, bool withSound);

}  // namespace game
