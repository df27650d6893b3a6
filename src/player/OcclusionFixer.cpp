/*
 * Destroys every occlusion portal and area once at start; the true argument extends the search to
 * inactive objects as well.
 */
#include "player/OcclusionFixer.h"

#include "engine/render/Occlusion.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"

namespace game {

void OcclusionFixer::Start() {
    for (auto* p : engine::FindObjectsOfType<engine::OcclusionPortal>(true)) engine::Destroy(p);
    for (auto* a : engine::FindObjectsOfType<engine::OcclusionArea>(true)) engine::Destroy(a);
}

ENGINE_REGISTER(OcclusionFixer);

}  // namespace game
