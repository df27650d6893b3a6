#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <string>
#include "engine/core/Log.h"

namespace engine {

namespace {
// Silence queued at open so the first frames' blocks arrive before the card runs dry.
constexpr float kLeadSeconds = 0.06f;
// More than this waiting in the queue means the game is producing faster than the card
// plays (a stalled card, a paused window); further blocks are dropped rather than piling
// up a growing delay. Playback state is unaffected: it follows the frame clock.
constexpr float kMaxQueuedSeconds = 0.25f;
}  // namespace

void SilentAudioDevice::Submit(const float* stereo, int frames) {
    framesSubmitted += frames;
    if (keepOutput) output.insert(output.end(), stereo, stereo + static_cast<size_t>(frames) * 2);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int rate) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound: SDL audio did not start (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        Log::Warning(std::string("no sound: the audio device did not open (") + SDL_GetError() + ")");
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
    d->device_ = id;
    d->rate_ = rate;
    std::vector<float> lead(static_cast<size_t>(rate * kLeadSeconds) * 2, 0.0f);
    SDL_QueueAudio(id, lead.data(), static_cast<Uint32>(lead.size() * sizeof(float)));
    SDL_PauseAudioDevice(id, 0);
    Log::Info(std::string("audio: ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + " at " +
              std::to_string(rate) + " Hz");
    return d;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
}

void SdlAudioDevice::DropQueued() {
    if (device_) SDL_ClearQueuedAudio(device_);
}

void SdlAudioDevice::Submit(const float* stereo, int frames) {
    framesSubmitted += frames;
    const Uint32 bytes = static_cast<Uint32>(frames) * 2 * sizeof(float);
    const Uint32 limit = static_cast<Uint32>(rate_ * kMaxQueuedSeconds) * 2 * sizeof(float);
    if (SDL_GetQueuedAudioSize(device_) + bytes > limit) {
        framesDropped += frames;
        return;
    }
    SDL_QueueAudio(device_, stereo, bytes);
}

}  // namespace engine
