// The one seedable random source. Whole-number ranges exclude the upper bound; real
// ranges include both bounds. Same seed, same sequence, on every platform.
#pragma once
#include <cstdint>
#include "engine/core/Quaternion.h"

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t NextBits();

    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // [0, 1] both included
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Vector2 insideUnitCircle();
    static Quaternion rotation();
};

}  // namespace engine
