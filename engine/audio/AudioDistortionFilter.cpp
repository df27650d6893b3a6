#include "engine/audio/AudioDistortionFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The drive at level 1; the curve k = 2l / (1 - l) runs to infinity there.
constexpr float kMaxDrive = 200.0f;
}  // namespace

float AudioDistortionFilter::Process(float x) const {
    float level = std::clamp(distortionLevel, 0.0f, 1.0f);
    if (!(level > 0)) return x;
    float k = level >= 0.995f ? kMaxDrive : std::min(kMaxDrive, 2 * level / (1 - level));
    return (1 + k) * x / (1 + k * std::fabs(x));
}

void AudioDistortionFilter::Describe(Schema<AudioDistortionFilter>& s) {
    s.field("distortionLevel", &AudioDistortionFilter::distortionLevel);
}

ENGINE_REGISTER(AudioDistortionFilter);

}  // namespace engine
