// The frame clock. The engine's frame loop writes these; everything else reads them.
// Scaled time stops at a time scale of 0; unscaled and real time keep going.
#pragma once

namespace engine {

struct Time {
    static inline float time = 0;               // scaled seconds since start
    static inline float deltaTime = 0;          // scaled; the fixed step inside FixedUpdate
    static inline float fixedDeltaTime = 0.02f; // settable
    static inline float fixedTime = 0;
    static inline float timeScale = 1;
    static inline float unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float realtimeSinceStartup = 0;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline float timeSinceLevelLoad = 0;
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        time = deltaTime = fixedTime = unscaledTime = unscaledDeltaTime = realtimeSinceStartup = 0;
        timeSinceLevelLoad = 0;
        fixedDeltaTime = 0.02f;
        timeScale = 1;
        maximumDeltaTime = 1.0f / 3.0f;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace engine
