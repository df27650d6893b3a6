/*
 * Adds the listener to the audio module when enabled and, if the module can be found, removes it
 * when disabled.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"

namespace engine {

void AudioListener::OnEnable() { Engine::current().GetModule<AudioModule>().Add(*this); }
void AudioListener::OnDisable() {
    if (auto* m = Engine::current().FindModule<AudioModule>()) m->Remove(*this);
}

void AudioListener::Describe(Schema<AudioListener>&) {}

ENGINE_REGISTER(AudioListener);

}  // namespace engine
