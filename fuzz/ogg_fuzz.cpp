// Fuzzes the Ogg Vorbis reader. Seeds: the Ogg sounds of data/ and the audio tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include "FuzzSupport.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    engine::AudioClip::FromOgg({data, size}, "fuzz.ogg", &error);
    return 0;
}
