// The ears of the scene, usually on the main camera: spatial sources are placed and
// attenuated against it. Its static volume is the game's master volume (the options write
// it) and its static pause holds every source where it is.
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    static inline float volume = 1;    // 0..1, applied to everything heard
    static inline bool pause = false;  // while set no source advances or sounds

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Schema<AudioListener>& s);
};

}  // namespace engine
