// The scene's look: ambient light, the sky (a colour, or a sky material whose "_Rotation"
// turns it) and distance fog. One set for the running game; a scene load may replace it.
#pragma once
#include <memory>
#include "engine/core/Color.h"

namespace engine {

class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    static inline Color ambientLight{0.2f, 0.2f, 0.22f, 1};
    // Drawn by cameras that clear to the sky; without one they clear to their background colour.
    static inline std::shared_ptr<Material> skybox;
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;

    static void Reset();
};

}  // namespace engine
