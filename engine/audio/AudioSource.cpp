/*
 * Holds the playback state of one emitter and changes it on request; the samples themselves are
 * produced by AudioModule::Mix, which reads and advances the same private fields. Enabling
 * registers the source with the module, and disabling stops and removes it. Most playback calls
 * run Settle first, so a clip assigned directly to the public field is noticed before old state is
 * used. Setting a time marks a pending seek, which lets the next Play start there even if the
 * source is already under way.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

// registered_ spares repeated lookups. Play and PlayOneShot call this too, so a source asked to
// play before its OnEnable has run is still mixed.
void AudioSource::Register() {
    if (registered_) return;
    Engine::current().GetModule<AudioModule>().Add(*this);
    registered_ = true;
}

void AudioSource::OnEnable() {
    Register();
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    // FindModule's result is tested, so teardown also works when there is no audio module.
    if (auto* m = Engine::current().FindModule<AudioModule>()) m->Remove(*this);
    registered_ = false;
}

void AudioSource::OnDestroy() {
    if (registered_)
        if (auto* m = Engine::current().FindModule<AudioModule>()) m->Remove(*this);
    registered_ = false;
}

// Const, with mutable fields behind it, so that getters can call it. Only the main clip's state is
// reset; one-shots hold their own clips and play on.
void AudioSource::Settle() const {
    if (clip == positionClip_) return;
    positionClip_ = clip;
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

// A non-finite pitch becomes 0, which holds the position instead of spoiling it.
float AudioSource::EffectivePitch() const {
    float p = std::isfinite(pitch) ? pitch : 0.0f;
    if (outputAudioMixerGroup) p *= outputAudioMixerGroup->EffectivePitch();
    return p;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("audio source on \"" + name() + "\" cannot play while it is disabled");
        return;
    }
    Settle();
    // Empty clips are turned away here, since wrapping a loop position divides by the sample
    // count.
    if (!clip || clip->samples() == 0) return;
    Register();
    // A source already under way starts again unless a time was set for this start.
    if (playing_ && !seekPending_) position_ = 0;
    // Backwards playback from 0 would end at once, so it starts at the last sample: a 1000-sample
    // clip begins at 999.
    if (pitch < 0 && position_ == 0) position_ = clip->samples() - 1;
    playing_ = true;
    paused_ = false;
    seekPending_ = false;
    delayFrames_ = 0;
    // Negative gains tell the mixer to start without a ramp from the previous run.
    lastGainL_ = lastGainR_ = -1;
}

void AudioSource::PlayDelayed(float seconds) {
    // Play clears the delay, so it has to be set afterwards. Half a second becomes 24000 output
    // frames.
    Play();
    if (playing_ && seconds > 0 && std::isfinite(seconds))
        delayFrames_ = static_cast<int64_t>(std::llround(static_cast<double>(seconds) * AudioModule::kOutputRate));
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("audio source on \"" + name() + "\" was asked to play a missing one-shot clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("audio source on \"" + name() + "\" cannot play while it is disabled");
        return;
    }
    if (oneShot->samples() == 0) return;
    Register();
    Voice v;
    v.position = pitch < 0 ? oneShot->samples() - 1 : 0;
    v.volumeScale = volumeScale;
    // The pointer is moved last because the start position above still reads the clip.
    v.clip = std::move(oneShot);
    oneShots_.push_back(std::move(v));
}

void AudioSource::Stop() {
    Settle();
    playing_ = false;
    paused_ = false;
    position_ = 0;
    delayFrames_ = 0;
    seekPending_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() {
    Settle();
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    Settle();
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    Settle();
    return playing_ && !paused_ && isActiveAndEnabled();
}

float AudioSource::time() const {
    Settle();
    if (!clip) return 0;
    // Divides in double, as large sample positions would lose precision in float.
    return static_cast<float>(static_cast<double>(position_) / clip->frequency());
}

int AudioSource::timeSamples() const {
    Settle();
    return static_cast<int>(position_);
}

void AudioSource::SetTimeSamples(int samples) {
    Settle();
    if (!clip) return;
    const int64_t n = clip->samples();
    int64_t p = samples;
    // In a loop of 1000 samples, 1200 becomes 200 and -1 becomes 999. Without looping the range is
    // 0 to n, and playing forward from n ends in the next mixed block.
    if (loop && n > 0) p = ((p % n) + n) % n;
    else p = std::clamp<int64_t>(p, 0, n);
    position_ = p;
    seekPending_ = true;
}

void AudioSource::SetTime(float seconds) {
    Settle();
    if (!clip) return;
    if (!std::isfinite(seconds)) {
        Log::Warning("audio source on \"" + name() + "\": playback time set to a non-number; kept at " +
                     std::to_string(time()));
        return;
    }
    // Whole samples: a time read from another source and written here lands on the very
    // sample that source is at, which keeps synchronised loops aligned.
    double frames = std::nearbyint(static_cast<double>(seconds) * clip->frequency());
    // Clamped before the cast, because converting an out-of-range double to int is undefined.
    frames = std::clamp(frames, -2147483648.0, 2147483647.0);
    SetTimeSamples(static_cast<int>(frames));
}

void AudioSource::Describe(Schema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip)
        .field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("panStereo", &AudioSource::panStereo)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("priority", &AudioSource::priority)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("rolloffMode", &AudioSource::rolloffMode)
        .op("Play", &AudioSource::Play)
        .op("PlayDelayed", &AudioSource::PlayDelayed)
        .op("Stop", &AudioSource::Stop)
        .op("Pause", &AudioSource::Pause)
        .op("UnPause", &AudioSource::UnPause);
}

ENGINE_REGISTER(AudioSource);

}  // namespace engine
