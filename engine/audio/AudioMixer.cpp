/*
 * Builds a tree of mixer groups and works out what it does to a sound. A mixer's first group is
 * the root, and AddGroup hangs each new one under a group that exists already; effective gain and
 * pitch come from walking up from a group to that root. An exposed name maps to one setting of one
 * group, so SetFloat reaches the groups below it too. FromJson builds the same structure from
 * data, groups first and exposed names second, and the loaders at the end serve whole mixers and
 * single groups.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include "engine/data/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/DataLibrary.h"

namespace engine {

namespace {
// Below this a group is treated as silent, which is also where a fader bottoms out.
constexpr float kSilenceDb = -80.0f;
// Playback rates beyond these are clamped; a negative group rate would reverse every
// source under it, which no mixer setting means to do.
constexpr float kMaxGroupPitch = 10.0f;
}  // namespace

// Each 20 dB is a factor of ten: -20 gives 0.1 and -6 about 0.5. Boosts stop at 24 dB, a gain of
// about 15.8.
float DecibelsToGain(float db) {
    if (!(db > kSilenceDb)) return 0.0f;  // also NaN
    return std::pow(10.0f, std::min(db, 24.0f) / 20.0f);
}

// Multiplying gains equals adding decibels: -6 under a master at -6 gives about 0.25, as -12
// would. A silent ancestor makes the product 0. Nothing is cached, so a changed volumeDb counts
// from the next call.
float AudioMixerGroup::EffectiveGain() const {
    float g = 1;
    for (const AudioMixerGroup* p = this; p; p = p->parent_) g *= DecibelsToGain(p->volumeDb);
    return g;
}

float AudioMixerGroup::EffectivePitch() const {
    float r = 1;
    for (const AudioMixerGroup* p = this; p; p = p->parent_) {
        float v = p->pitch;
        // Limits each group's rate, not the product, so two groups at 10 give 100. Zero, negative
        // and NaN count as 0, which brings the whole branch to 0.
        r *= (v > 0) ? std::min(v, kMaxGroupPitch) : 0.0f;
    }
    return r;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(const std::string& name) {
    auto m = std::make_shared<AudioMixer>();
    m->assetName = name;
    auto master = std::make_shared<AudioMixerGroup>();
    master->assetName = "Master";
    // Weak, because the mixer owns its groups and a strong pointer back would keep both alive for
    // good.
    master->mixer_ = m;
    // The root goes in first because master() and AddGroup take groups_.front(). Its parent_ stays
    // null, which ends the upward walks.
    m->groups_.push_back(master);
    return m;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, AudioMixerGroup* parent) {
    // A known name returns its group as it is and ignores parent, so groups are not moved and the
    // parent chain cannot form a loop.
    if (auto g = FindGroup(name)) return g;
    auto g = std::make_shared<AudioMixerGroup>();
    g->assetName = name;
    // parent_ does not own its target; groups_ keeps this mixer's groups alive, so parent should
    // be one of them.
    g->parent_ = parent ? parent : groups_.front().get();
    g->mixer_ = weak_from_this();
    groups_.push_back(g);
    return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (auto& g : groups_)
        if (g->assetName == name) return g;
    return nullptr;
}

bool AudioMixer::Expose(const std::string& parameterName, const std::string& group, Parameter what) {
    auto g = FindGroup(group);
    if (!g) {
        Log::Error("audio mixer \"" + assetName + "\": no group \"" + group + "\" to expose \"" + parameterName + "\" on");
        return false;
    }
    // Exposing a name again replaces its earlier target.
    exposed_[parameterName] = Exposed{g, what};
    return true;
}

bool AudioMixer::SetFloat(const std::string& parameterName, float value) {
    auto it = exposed_.find(parameterName);
    if (it == exposed_.end()) {
        Log::Warning("audio mixer \"" + assetName + "\" exposes no parameter \"" + parameterName + "\"");
        return false;
    }
    if (!std::isfinite(value)) {
        Log::Warning("audio mixer \"" + assetName + "\": \"" + parameterName + "\" cannot be set to a non-number");
        return false;
    }
    // Stored as given; the limits apply when DecibelsToGain and EffectivePitch read it. A volume
    // of 40 counts as 24 dB, yet GetFloat still returns 40.
    if (it->second.what == Parameter::Volume) it->second.group->volumeDb = value;
    else it->second.group->pitch = value;
    return true;
}

// Unlike SetFloat, logs nothing for an unknown name; value is then left untouched.
bool AudioMixer::GetFloat(const std::string& parameterName, float& value) const {
    auto it = exposed_.find(parameterName);
    if (it == exposed_.end()) return false;
    value = it->second.what == Parameter::Volume ? it->second.group->volumeDb : it->second.group->pitch;
    return true;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::span<const uint8_t> bytes, const std::string& where,
                                                 std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioMixer> {
        std::string line = "audio mixer \"" + where + "\": " + why;
        if (error) *error = line;
        else Log::Error(line);
        return nullptr;
    };
    // The last argument turns parse exceptions off; broken text gives a discarded value, tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    if (std::string deep = JsonDepthProblem(doc); !deep.empty()) return fail(deep);
    std::string name = where;
    if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
    // Cuts at the first dot: "audio/main.mix.json" names the mixer "main".
    if (auto dot = name.find('.'); dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    auto mixer = Create(name);

    if (doc.contains("groups")) {
        const auto& groups = doc["groups"];
        if (!groups.is_array()) return fail("\"groups\" must be a list");
        // Parents are looked up among the groups made so far, so the order of the list matters.
        for (size_t i = 0; i < groups.size(); ++i) {
            const auto& g = groups[i];
            std::string at = "group " + std::to_string(i);
            if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) return fail(at + " has no name");
            std::string gname = g["name"];
            AudioMixerGroup* parent = nullptr;
            if (g.contains("parent")) {
                if (!g["parent"].is_string()) return fail(at + " (\"" + gname + "\"): \"parent\" must be a group name");
                auto p = mixer->FindGroup(g["parent"].get<std::string>());
                if (!p) return fail(at + " (\"" + gname + "\"): parent \"" + g["parent"].get<std::string>() +
                                    "\" is not listed before it");
                parent = p.get();
            }
            // "Master" exists from Create, so its entry just adjusts volume and pitch; a parent
            // given there is checked but not used. A repeated name likewise updates the group made
            // first.
            auto group = gname == "Master" ? mixer->master() : mixer->AddGroup(gname, parent);
            if (g.contains("volume")) {
                if (!g["volume"].is_number()) return fail(at + " (\"" + gname + "\"): \"volume\" must be a number");
                group->volumeDb = g["volume"].get<float>();
            }
            if (g.contains("pitch")) {
                if (!g["pitch"].is_number()) return fail(at + " (\"" + gname + "\"): \"pitch\" must be a number");
                group->pitch = g["pitch"].get<float>();
            }
        }
    }
    if (doc.contains("exposed")) {
        const auto& exposed = doc["exposed"];
        if (!exposed.is_object()) return fail("\"exposed\" must be an object of parameter names");
        for (auto it = exposed.begin(); it != exposed.end(); ++it) {
            const auto& e = it.value();
            std::string at = "exposed \"" + it.key() + "\"";
            if (!e.is_object() || !e.contains("group") || !e["group"].is_string() || !e.contains("parameter") ||
                !e["parameter"].is_string())
                return fail(at + " needs a \"group\" and a \"parameter\"");
            std::string what = e["parameter"];
            Parameter p;
            if (what == "volume") p = Parameter::Volume;
            else if (what == "pitch") p = Parameter::Pitch;
            else return fail(at + ": parameter \"" + what + "\" is not \"volume\" or \"pitch\"");
            // Checked here so the reason reaches *error with the entry's name; Expose would only
            // log it. After this Expose cannot fail, so its result is not tested.
            if (!mixer->FindGroup(e["group"])) return fail(at + ": no group \"" + e["group"].get<std::string>() + "\"");
            mixer->Expose(it.key(), e["group"], p);
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& filePath, std::string* error) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        std::string line = "audio mixer \"" + filePath + "\" cannot be opened";
        if (error) *error = line;
        else Log::Error(line);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromJson(bytes, filePath, error);
}

// Level data names a mixer by its file, and a group as "<mixer file>#<group name>"; both
// come from the one mixer loaded once, so setting a parameter reaches every source.
static const bool kMixerLoader = Assets::RegisterLoader<AudioMixer>(
    [](const AssetSource& src, std::string& error) { return AudioMixer::Load(src.fullPath, &error); });
static const bool kGroupLoader = Assets::RegisterLoader<AudioMixerGroup>(
    [](const AssetSource& src, std::string& error) -> std::shared_ptr<AudioMixerGroup> {
        // The first '#' splits the name, so a group name may contain another one but the file path
        // may not. "audio/main.json#Music" gives "audio/main.json" and "Music".
        auto hash = src.path.find('#');
        if (hash == std::string::npos) {
            error = "a mixer group is named \"<mixer file>#<group>\"";
            return nullptr;
        }
        std::string file = src.path.substr(0, hash), group = src.path.substr(hash + 1);
        auto mixer = std::dynamic_pointer_cast<AudioMixer>(DataLibrary::Get().GetAsset(AudioMixer::kAssetType, file, error));
        if (!mixer) return nullptr;
        auto g = mixer->FindGroup(group);
        if (!g) error = "mixer \"" + file + "\" has no group \"" + group + "\"";
        return g;
    });

}  // namespace engine
