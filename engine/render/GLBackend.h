// The OpenGL 3.3 core backend: draws every camera (into its render target or the screen),
// lit and unlit surfaces, the sky, lines, trails, sprites and particles, then the overlay,
// into an off-screen picture that is shown in the window and read for screenshots.
#pragma once
#include <memory>
#include "engine/render/RenderSystem.h"

namespace engine {

// Needs the window's GL context to be current; null with the reason logged when the
// context cannot run the shaders.
std::unique_ptr<RenderBackend> CreateGLBackend();

}  // namespace engine
