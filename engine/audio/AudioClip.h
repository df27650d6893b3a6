// A decoded sound: interleaved float samples with their rate and channel count. Clips come
// from WAV or Ogg Vorbis files under data/ (the asset loader calls Load) or are made in
// code; sources play them and many sources may share one clip.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include "engine/scene/Asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    static constexpr const char* kAssetType = "AudioClip";

    // Each returns null on bad input, with the reason in *error, or logged when error is
    // null.
    //
    // Interleaved samples of channels channels, played at frequency Hz.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<float> interleaved, std::string* error = nullptr);
    // A WAV (PCM 8/16/24/32-bit or float) or Ogg Vorbis file held in memory; where names
    // the file in the reason.
    static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, const std::string& where,
                                              std::string* error = nullptr);
    static std::shared_ptr<AudioClip> FromOgg(std::span<const uint8_t> bytes, const std::string& where,
                                              std::string* error = nullptr);
    // Reads a file and decodes it by its content (RIFF or Ogg), whatever its extension.
    static std::shared_ptr<AudioClip> Load(const std::string& filePath, std::string* error = nullptr);

    const std::string& name() const { return assetName; }
    int samples() const { return frames_; }  // sample frames per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    const std::vector<float>& data() const { return data_; }
    float Sample(int64_t frame, int channel) const { return data_[static_cast<size_t>(frame) * channels_ + channel]; }

private:
    int frames_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<float> data_;
};

}  // namespace engine
