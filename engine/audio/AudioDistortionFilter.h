// Distortion on the sources of its object: a soft clipper whose drive rises with
// distortionLevel. The statue boss's voice runs through one; the audio module applies it
// to the source's signal before panning.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

class AudioDistortionFilter : public Behaviour {
public:
    float distortionLevel = 0.5f;  // 0 clean .. 1 hardest

    // One sample through the clipper.
    float Process(float x) const;

    static void Describe(Schema<AudioDistortionFilter>& s);
};

}  // namespace engine
