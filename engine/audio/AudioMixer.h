// The audio mixer: a tree of groups that sources route into, each with a volume in
// decibels and a pitch (playback rate) that multiply down the tree, and parameters exposed
// by name so game code can turn a whole branch up, down or to a halt (the pause sets
// "allPitch" to 0). Loaded from a JSON file under data/audio, or built in code.
#pragma once
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>
#include "engine/scene/Asset.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup : public Asset {
public:
    static constexpr const char* kAssetType = "AudioMixerGroup";

    const std::string& name() const { return assetName; }
    AudioMixerGroup* parent() const { return parent_; }
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }

    float volumeDb = 0;  // attenuation of this group alone
    float pitch = 1;     // playback rate of this group alone

    // The product of this group's and its ancestors' gains and rates.
    float EffectiveGain() const;
    float EffectivePitch() const;

private:
    friend class AudioMixer;
    AudioMixerGroup* parent_ = nullptr;
    std::weak_ptr<AudioMixer> mixer_;
};

class AudioMixer : public Asset, public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr const char* kAssetType = "AudioMixer";

    enum class Parameter { Volume, Pitch };

    // A mixer with one group named "Master".
    static std::shared_ptr<AudioMixer> Create(const std::string& name);
    // { "groups": [ { "name": "Music", "parent": "Master", "volume": -3 } ],
    //   "exposed": { "allVolume": { "group": "Master", "parameter": "volume" } } }
    // "Master" always exists. Null on bad data, with the file and the entry named in
    // *error, or logged when error is null.
    static std::shared_ptr<AudioMixer> FromJson(std::span<const uint8_t> bytes, const std::string& where,
                                                std::string* error = nullptr);
    static std::shared_ptr<AudioMixer> Load(const std::string& filePath, std::string* error = nullptr);

    const std::string& name() const { return assetName; }
    std::shared_ptr<AudioMixerGroup> master() const { return groups_.front(); }
    // Adds a group under parent (Master when null); an existing name returns that group.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, AudioMixerGroup* parent = nullptr);
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Exposes one parameter of a group under a name: volume in decibels, pitch as a rate.
    bool Expose(const std::string& parameterName, const std::string& group, Parameter what);
    // False (and a warning naming the parameter) when nothing is exposed under that name.
    bool SetFloat(const std::string& parameterName, float value);
    bool GetFloat(const std::string& parameterName, float& value) const;

private:
    struct Exposed {
        std::shared_ptr<AudioMixerGroup> group;
        Parameter what;
    };
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, Exposed> exposed_;
};

// Decibels to a linear gain; -80 dB and below is silence.
float DecibelsToGain(float db);

}  // namespace engine
