// The OpenGL backend, on a 3.3 core or an ES 3.0 context (the shaders take the version and
// precision lines of the one it finds, and no call outside ES 3.0 is made): draws every camera (into its render target or the screen),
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
