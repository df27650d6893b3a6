// Hints: logged, for the message box to pick up.
#include "progress/HudTip.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace game {

void ShowHudTip(const std::string& text, float delaySeconds, bool withSound) {
    engine::Log::Info("hud message (in " + engine::Format::Number(delaySeconds) + " s" + (withSound ? ", with sound" : "") +
                      "): " + text);
}

}  // namespace game
