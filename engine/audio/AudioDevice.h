// Where the mixed sound goes. The audio module mixes the same frames whatever the device,
// so playback advances identically: the SDL device queues them for the sound card, the
// silent device (headless runs and tests) drops them, keeping the latest block when asked.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // Interleaved stereo float frames at the module's output rate.
    virtual void Submit(const float* stereo, int frames) = 0;
    // Forgets what was submitted and not yet played.
    virtual void DropQueued() {}
};

class SilentAudioDevice : public AudioDevice {
public:
    const char* name() const override { return "silent"; }
    void Submit(const float* stereo, int frames) override;

    bool keepOutput = false;     // tests read back what would have been heard
    std::vector<float> output;   // everything submitted while keepOutput was set
    int64_t framesSubmitted = 0;
};

class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override;
    // Opens the default output device at rate Hz, stereo float; null (with a logged
    // reason) when there is no sound device.
    static std::unique_ptr<SdlAudioDevice> Open(int rate);
    const char* name() const override { return "sdl"; }
    void Submit(const float* stereo, int frames) override;
    void DropQueued() override;
    int64_t framesSubmitted = 0;
    int64_t framesDropped = 0;

private:
    SdlAudioDevice() = default;
    uint32_t device_ = 0;
    int rate_ = 0;
};

}  // namespace engine
