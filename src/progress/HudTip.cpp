// Hints: shown in the scene's message box and kept in the log file.
#include "progress/HudTip.h"

#include <cmath>
#include "engine/core/Log.h"
#include "progress/hud/HudMessage.h"

namespace game {

void ShowHudTip(const std::string& text, float delaySeconds, bool withSound) {
    // Kept in the log file too, where a run's hints can be read back.
    engine::Log::Info("hud tip: " + text);
    // The box counts its delay in whole seconds; nearbyint rounds half to even.
    HudMessager::SendHudMessage(text, "", "", static_cast<int>(std::nearbyint(delaySeconds)), !withSound);
}

}  // namespace game
