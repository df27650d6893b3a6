// Fuzzes the WAV reader. Seeds: data/audio and the audio tests' sounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    engine::AudioClip::FromWav({data, size}, "fuzz.wav", &error);
    return 0;
}
