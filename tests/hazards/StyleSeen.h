// Whether the style meter got a bonus of this name: still queued, or already in its feed.
#pragma once
#include <algorithm>
#include <string>
#include "progress/hud/StyleHUD.h"

namespace hazards_test {

inline bool StyleSeen(const game::StyleHUD* hud, const std::string& name) {
    if (!hud) return false;
    return std::find(hud->styleNames.begin(), hud->styleNames.end(), name) != hud->styleNames.end() ||
           hud->feed().find(name) != std::string::npos;
}

}  // namespace hazards_test
