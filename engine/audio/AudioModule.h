// The audio module: after each frame's LateUpdate it mixes the frame's span of real time
// from every playing source into one stereo block and hands it to the device. Playback
// positions follow the frame clock, not the device, so every device (the SDL one in a
// window, the silent one headless) sees sources advance by exactly the same samples.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Engine.h"

namespace engine {

class AudioSource;
class AudioListener;

class AudioModule : public Module {
public:
    static constexpr int kOutputRate = 48000;  // Hz, stereo
    // Sources heard at once; the rest keep time silently, least important first (highest
    // priority number, then quietest).
    static constexpr int kMaxRealVoices = 64;

    AudioModule();
    ~AudioModule() override;
    ModuleOrder order() const override { return ModuleOrder::Audio; }
    void LateFrame() override;

    // Starts with the silent device; a windowed game asks for the sound card.
    bool UseSdlDevice();  // false (and the silent device kept) when none opens
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }

    // Silenced, the device hears nothing while every source keeps its time: for a game out
    // of the player's sight. What the device still holds queued is dropped at once.
    void SetSilenced(bool on);
    bool silenced() const { return silenced_; }

    // Mixes frames output frames now: advances every source and submits the block.
    void Mix(int frames);
    int64_t mixedFrames() const { return mixed_; }

    // Sources and listeners announce themselves while enabled.
    void Add(AudioSource& s);
    void Remove(AudioSource& s);
    void Add(AudioListener& l);
    void Remove(AudioListener& l);
    AudioListener* listener() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<AudioDevice> device_;
    double clock_ = 0;  // output frames owed by the frame clock
    int64_t mixed_ = 0;
    bool silenced_ = false;
};

}  // namespace engine
