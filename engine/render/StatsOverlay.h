// The render debug overlay: the last frame's milliseconds per render phase and its draw
// calls, as labelled bars in the top left corner. The render system queues it each frame
// while `RenderSystem::showStats` is on; the game toggles that with a key (F3).
#pragma once
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void DrawRenderStats(Overlay& overlay, const RenderStats& stats, int screenWidth, int screenHeight);

}  // namespace engine
