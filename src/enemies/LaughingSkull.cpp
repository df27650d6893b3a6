#include "enemies/LaughingSkull.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Schema.h"

namespace game {

void LaughingSkull::Start() { aud = GetComponent<engine::AudioSource>(); }

void LaughingSkull::PlayAudio() {
    // A call bound before the skull started still finds its voice.
    if (!aud) aud = GetComponent<engine::AudioSource>();
    if (aud) aud->Play();
}

void LaughingSkull::Describe(engine::Schema<LaughingSkull>& s) { s.op("PlayAudio", &LaughingSkull::PlayAudio); }

ENGINE_REGISTER(LaughingSkull);

}  // namespace game
