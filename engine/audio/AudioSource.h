// A sound emitter on an object: plays its clip (looped or once) and one-shots, at a volume,
// pitch and pan, optionally placed in 3D against the listener, routed into a mixer group.
// Game code and level data drive it; the audio module advances and mixes it every frame,
// the same way whichever device is listening, so playback time reads the same headless.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1;        // 0..1
    float pitch = 1;         // playback rate; 0 holds the position, negative plays backwards
    bool loop = false;
    bool mute = false;       // silent, but time keeps running
    bool playOnAwake = true; // plays whenever the source becomes enabled
    float panStereo = 0;     // -1 left .. 1 right
    float spatialBlend = 0;  // 0 flat, 1 fully placed in 3D against the listener
    int priority = 128;      // 0 most important .. 256 least, when voices run short
    float minDistance = 1;   // full volume inside this distance
    float maxDistance = 500; // attenuation stops here
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts the clip: from the top when it is already playing, otherwise from the time
    // set since it last played (0 after Stop or the end of the clip).
    void Play();
    void PlayDelayed(float seconds);
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void Stop();        // also stops the one-shots; time goes back to 0
    void Pause();
    void UnPause();

    // True while started and not stopped, paused or finished, delayed starts included.
    bool isPlaying() const;
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);

    static void Describe(Schema<AudioSource>& s);

    // --- the audio module's side
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        int64_t position = 0;  // whole clip frames
        float volumeScale = 1;
        float lastGainL = -1, lastGainR = -1;  // for ramping, -1 before the first block
    };
    bool scheduled() const { return playing_ && delayFrames_ > 0; }
    // Effective rate: own pitch times the mixer branch's rate.
    float EffectivePitch() const;

private:
    friend class AudioModule;
    void Settle() const;  // a clip swapped since the last call stops the old one
    void Register();

    mutable std::shared_ptr<AudioClip> positionClip_;
    mutable bool playing_ = false;
    mutable bool paused_ = false;
    mutable int64_t position_ = 0;
    bool seekPending_ = false;
    int64_t delayFrames_ = 0;  // output frames to wait before a delayed start
    float lastGainL_ = -1, lastGainR_ = -1;
    std::vector<Voice> oneShots_;
    bool registered_ = false;
};

}  // namespace engine
