#include "engine/prefs/Prefs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"

namespace engine {

using nlohmann::json;

namespace {
constexpr int kFormat = 1;

// JSON has no words for these; they are kept as strings so that no value is lost.
json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // The shortest text that reads back as the same float keeps the file readable
    // ("50.1" rather than 50.099998474121094).
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
    // The shortest text of the largest floats lies just past them as a double.
    if (std::fabs(d) > std::numeric_limits<float>::max() || static_cast<float>(d) != f) d = f;
    return d;
}

bool JsonToFloat(const json& j, float& out) {
    if (j.is_number()) {
        // A number no float can hold would come back as something else; the file is not ours.
        // Up to half a step past the largest float still reads as it: that is how the
        // shortest text of the largest float ("3.4028235e+38") reads back.
        constexpr double kMax = std::numeric_limits<float>::max();
        const double kFirstBeyond = kMax + std::ldexp(1.0, std::numeric_limits<float>::max_exponent - 25);
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) >= kFirstBeyond) return false;
        out = std::fabs(d) > kMax ? std::copysign(std::numeric_limits<float>::max(), static_cast<float>(d))
                                  : static_cast<float>(d);
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity") out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity") out = -std::numeric_limits<float>::infinity();
        else return false;
        return true;
    }
    return false;
}

// Reads the file's values; false with the reason when the file is not a settings file.
bool Parse(const std::string& text, std::map<std::string, std::variant<int32_t, float, std::string>>& out,
           std::string& reason) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        reason = "it is not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        reason = "it does not hold an object";
        return false;
    }
    auto fmt = doc.find("format");
    if (fmt == doc.end() || !fmt->is_number_integer() || fmt->get<int64_t>() != kFormat) {
        reason = "its format is not 1";
        return false;
    }
    for (auto& [section, entries] : doc.items()) {
        if (section == "format") continue;
        if (section != "int" && section != "float" && section != "string") {
            reason = "it has an unknown section \"" + section + "\"";
            return false;
        }
        if (!entries.is_object()) {
            reason = "its \"" + section + "\" section is not an object";
            return false;
        }
        for (auto& [key, v] : entries.items()) {
            if (section == "int") {
                // Above the signed range a number is unsigned, and reading it as signed wraps it.
                if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX) ||
                    v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                    v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
                    reason = "\"" + key + "\" is not a 32-bit whole number";
                    return false;
                }
                out[key] = static_cast<int32_t>(v.get<int64_t>());
            } else if (section == "float") {
                float f = 0;
                if (!JsonToFloat(v, f)) {
                    reason = "\"" + key + "\" is not a 32-bit number";
                    return false;
                }
                out[key] = f;
            } else {
                if (!v.is_string()) {
                    reason = "\"" + key + "\" is not a string";
                    return false;
                }
                out[key] = v.get<std::string>();
            }
        }
    }
    return true;
}

struct Range {
    double lowest, highest;
};
std::map<std::string, Range>& ranges() {
    static std::map<std::string, Range> r;
    return r;
}

// "<file>.damaged", or the first "<file>.damaged.N" not taken, so earlier damaged copies stay.
std::string AsideName(const std::string& path) {
    std::string name = path + ".damaged";
    for (int i = 1; Files::Exists(name) && i < 1000; ++i) name = path + ".damaged." + std::to_string(i);
    return name;
}
}  // namespace

void PrefsStore::OpenInMemory() {
    values_.clear();
    path_.clear();
    dirty_ = false;
    writable_ = true;
    reportedFailure_ = false;
    lastWrite_ = -1e300;
}

void PrefsStore::Open(const std::string& path) {
    OpenInMemory();
    path_ = path;
    if (!Files::Exists(path)) return;
    std::string text, error;
    if (!Files::ReadText(path, text, &error)) {
        // Writing over a file we could not read might destroy good settings.
        writable_ = false;
        Log::Warning("settings file " + path + " cannot be read (" + error +
                     "); using defaults, and changes will not be saved");
        return;
    }
    std::map<std::string, Value> parsed;
    std::string reason;
    if (Parse(text, parsed, reason)) {
        values_ = std::move(parsed);
        ClampToRanges();
        return;
    }
    std::string aside = AsideName(path);
    if (Files::Move(path, aside, &error)) {
        Log::Warning("settings file " + path + " is damaged (" + reason + "); moved it to " + aside +
                     " and using defaults");
    } else {
        writable_ = false;
        Log::Warning("settings file " + path + " is damaged (" + reason + ") and could not be moved aside (" +
                     error + "); using defaults, and changes will not be saved");
    }
}

bool PrefsStore::DeclareRange(const std::string& key, double lowest, double highest) {
    ranges()[key] = Range{std::min(lowest, highest), std::max(lowest, highest)};
    return true;
}

// Hostile but well-formed values (a field of view of 1e38, a speed of Infinity) would
// otherwise reach the game as they are. The clamped value is written back on the next flush.
void PrefsStore::ClampToRanges() {
    for (auto it = values_.begin(); it != values_.end();) {
        auto r = ranges().find(it->first);
        if (r == ranges().end()) {
            ++it;
            continue;
        }
        const Range range = r->second;
        const std::string where = "settings file " + path_ + ": \"" + it->first + "\" ";
        auto clamped = [&](const std::string& was, const std::string& now) {
            Log::Warning(where + "is " + was + ", outside " + Format::Number(range.lowest) + " to " +
                         Format::Number(range.highest) + "; using " + now);
            dirty_ = true;
        };
        if (auto* i = std::get_if<int32_t>(&it->second)) {
            const double v = *i;
            if (v < range.lowest || v > range.highest) {
                const double c = v < range.lowest ? std::ceil(range.lowest) : std::floor(range.highest);
                *i = static_cast<int32_t>(std::clamp(c, double{INT32_MIN}, double{INT32_MAX}));
                clamped(std::to_string(static_cast<int64_t>(v)), std::to_string(*i));
            }
        } else if (auto* f = std::get_if<float>(&it->second)) {
            if (std::isnan(*f)) {
                Log::Warning(where + "is not a number; using its default");
                dirty_ = true;
                it = values_.erase(it);
                continue;
            }
            if (*f < range.lowest || *f > range.highest) {
                const float was = *f;
                *f = static_cast<float>(*f < range.lowest ? range.lowest : range.highest);
                clamped(FloatToJson(was).dump(), FloatToJson(*f).dump());
            }
        }
        ++it;
    }
}

int32_t PrefsStore::GetInt(const std::string& key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void PrefsStore::Set(const std::string& key, Value v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == v) return;
    values_[key] = std::move(v);
    dirty_ = true;
}

void PrefsStore::SetInt(const std::string& key, int32_t value) { Set(key, value); }
void PrefsStore::SetFloat(const std::string& key, float value) {
    // NaN never equals itself; rewriting NaN over NaN is not a change.
    auto it = values_.find(key);
    if (it != values_.end())
        if (const float* old = std::get_if<float>(&it->second); old && std::isnan(*old) && std::isnan(value)) return;
    Set(key, value);
}
void PrefsStore::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void PrefsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::string PrefsStore::Serialize() const {
    json doc = json::object();
    doc["format"] = kFormat;
    json ints = json::object(), floats = json::object(), strings = json::object();
    for (const auto& [key, v] : values_) {
        if (auto* i = std::get_if<int32_t>(&v)) ints[key] = *i;
        else if (auto* f = std::get_if<float>(&v)) floats[key] = FloatToJson(*f);
        else strings[key] = std::get<std::string>(v);
    }
    doc["int"] = std::move(ints);
    doc["float"] = std::move(floats);
    doc["string"] = std::move(strings);
    // Replace, not throw, on strings that are not UTF-8: a bad byte must not cost the file.
    return doc.dump(1, '\t', false, json::error_handler_t::replace) + "\n";
}

bool PrefsStore::Flush() {
    if (!dirty_ || path_.empty() || !writable_) return true;
    std::string error;
    if (!Files::WriteAtomic(path_, Serialize(), &error)) {
        // Stays dirty so the next flush tries again; said once until a write succeeds.
        if (!reportedFailure_) Log::Error("settings could not be saved to " + path_ + ": " + error);
        reportedFailure_ = true;
        return false;
    }
    reportedFailure_ = false;
    dirty_ = false;
    return true;
}

void PrefsStore::FlushIfDue(double now) {
    if (!dirty_ || now - lastWrite_ < kFlushIntervalSeconds) return;
    lastWrite_ = now;
    Flush();
}

namespace {
struct Shared {
    PrefsStore store;
    bool opened = false;
};
Shared& shared() {
    static Shared s;
    return s;
}
}  // namespace

PrefsStore& Prefs::store() {
    Shared& s = shared();
    if (!s.opened) {
        s.opened = true;
        s.store.Open(Paths::SettingsFile());
    }
    return s.store;
}

void Prefs::Open(const std::string& path) {
    shared().opened = true;
    shared().store.Open(path);
}

void Prefs::OpenInMemory() {
    shared().opened = true;
    shared().store.OpenInMemory();
}

void PrefsAutosave::EndFrame() { Prefs::store().FlushIfDue(Time::realtimeSinceStartup); }

PrefsAutosave::~PrefsAutosave() { Prefs::store().Flush(); }

}  // namespace engine
