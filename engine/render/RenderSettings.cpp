/*
 * Puts the static look settings back to the same values their declarations start with, so change
 * both places together.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Material.h"

namespace engine {

void RenderSettings::Reset() {
    ambientLight = {0.2f, 0.2f, 0.22f, 1};
    skybox.reset();
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
}

}  // namespace engine
