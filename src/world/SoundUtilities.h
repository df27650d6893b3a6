// Small sound components level designers put on objects with an audio source: react to
// parries, play ambient sounds at random, mute and unmute on entry, follow speed or the
// pause, wobble or vary pitch, and switch objects when a clip ends. Each works on one
// source (its own, the first in its children, or one set per object).
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class ActivateOnSoundEnd : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> toActivate, toDisactivate;
    bool hasStarted = false;

    void Update() override;
    static void Describe(engine::Schema<ActivateOnSoundEnd>& s);
};

class CrowdReactions : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> cheer, cheerLong, aww;

    // A parry cheer or another reaction; never cuts a long cheer short.
    void React(std::shared_ptr<engine::AudioClip> clip);
    static void Describe(engine::Schema<CrowdReactions>& s);
};

class DestroyAudio : public engine::Behaviour {
public:
    float time = 0;  // seconds until the source goes

    void Start() override;
    void Delet();
    static void Describe(engine::Schema<DestroyAudio>& s);
};

class RandomPitch : public engine::Behaviour {
public:
    float defaultPitch = 1;
    float pitchVariation = 0;

    void Start() override;
    static void Describe(engine::Schema<RandomPitch>& s);
};

class RandomSoundPlayer : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> sounds;
    float volume = 0;
    float fade = 0;
    float targetPitch = 1;
    bool playing = false;

    void Update() override;

    // A chance to start a sound, or to vary or stop the one playing (each new room).
    void RollForPlay();
    void PlayRandomSound();
    static void Describe(engine::Schema<RandomSoundPlayer>& s);
};

class SoundChanger : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> target;
    std::shared_ptr<engine::AudioClip> newSound;
    bool keepProgress = false;

    void Start() override;
    static void Describe(engine::Schema<SoundChanger>& s);
};

class SoundOff : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::Schema<SoundOff>& s);
};

class SoundOn : public engine::Behaviour {
public:
    float volume = 1;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Describe(engine::Schema<SoundOn>& s);
};

class SoundOnMove : public engine::Behaviour {
public:
    float minSpeed = 0;  // units per second

    void Update() override;
    static void Describe(engine::Schema<SoundOnMove>& s);
};

class SoundPause : public engine::Behaviour {
public:
    bool wasPlaying = false;

    void Update() override;
    static void Describe(engine::Schema<SoundPause>& s);
};

class SoundStopper : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> toStop;

    void Start() override;
    static void Describe(engine::Schema<SoundStopper>& s);
};

class SoundWobbler : public engine::Behaviour {
public:
    float wobbleTime = 1;   // seconds each way
    float wobbleSpeed = 0;  // pitch per second
    bool wobbleUp = false;

    void Awake() override;
    void Update() override;
    void ChangeWobble();
    static void Describe(engine::Schema<SoundWobbler>& s);
};

class Speaker : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> sounds;

    void Start() override;
    static void Describe(engine::Schema<Speaker>& s);
};

}  // namespace game
