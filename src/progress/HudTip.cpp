// Hints: shown in the scene's message box (logged where the scene has none).
#include "progress/HudTip.h"

#include <cmath>
#include "progress/hud/HudMessage.h"

namespace game {

void ShowHudTip(const std::string& text, float delaySeconds, bool withSound) {
    // The box counts its delay in whole seconds; nearbyint rounds half to even.
    HudMessager::SendHudMessage(text, "", "", static_cast<int>(std::nearbyint(delaySeconds)), !withSound);
}

}  // namespace game
