// Clip data: reading clip JSON and sampling curves.
#include "engine/anim/AnimationClip.h"
#include <algorithm>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>
#include "engine/anim/AnimJson.h"
#include "engine/core/Format.h"
#include "engine/data/JsonLimits.h"

namespace engine {

namespace {

// Reads a curve at time t. The keys must be sorted by time, because the search below is binary.
// Times before the first key or after the last hold that key's value, and a curve without keys
// gives a value-initialized V.
template <class V>
V Sample(const std::vector<Keyframe<V>>& keys, float t, V (*lerp)(V, V, float)) {
    if (keys.empty()) return V{};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t, so a key exactly at t becomes a. With t strictly between
    // the first and last key times, both it and it - 1 point at real keys. For keys at 0, 1 and 3
    // and t = 1.5, a is the key at 1, b the key at 3, and the fraction is 0.5 / 2 = 0.25. Of two
    // inner keys sharing a time, the later one in the list counts from that instant on, which
    // makes a sudden step.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe<V>& k) { return x < k.time; });
    const Keyframe<V>& b = *it;
    const Keyframe<V>& a = *(it - 1);
    float span = b.time - a.time;
    return span > 0 ? lerp(a.value, b.value, (t - a.time) / span) : b.value;
}

// Unclamped is enough here, since Sample passes fractions between 0 and 1 only.
Vector3 LerpVec(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
float LerpFloat(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

Vector3 TransformCurve::Evaluate(float t) const { return Sample<Vector3>(keys, t, &LerpVec); }
float FloatCurve::Evaluate(float t) const { return Sample<float>(keys, t, &LerpFloat); }

namespace animjson {

bool ReadNumber(const nlohmann::json& j, const char* key, float& out, const std::string& where, std::string& error,
                bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) error = where + ": \"" + key + "\" is missing";
        // An absent optional key is a success without a value: out keeps what the caller put there
        // and error stays as it was.
        return !required;
    }
    // A key that is present with the wrong type fails even when it is optional, so a mistyped
    // value is reported instead of being replaced by the default.
    if (!it->is_number()) {
        error = where + ": \"" + key + "\" must be a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadString(const nlohmann::json& j, const char* key, std::string& out, const std::string& where,
                std::string& error, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) error = where + ": \"" + key + "\" is missing";
        return !required;
    }
    if (!it->is_string()) {
        error = where + ": \"" + key + "\" must be a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadBool(const nlohmann::json& j, const char* key, bool& out, const std::string& where, std::string& error) {
    auto it = j.find(key);
    // There is no required flag: a missing key always succeeds and leaves the caller's default in
    // out.
    if (it == j.end()) return true;
    if (!it->is_boolean()) {
        error = where + ": \"" + key + "\" must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadFile(const std::string& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be opened";
        return false;
    }
    std::ostringstream s;
    // An empty file still counts as read: the insertion only marks s as failed, text comes out
    // empty, and Parse then rejects it as invalid JSON.
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool Parse(const std::string& text, const std::string& source, nlohmann::json& out, std::string& error) {
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large to hold
        error = source + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    // From here on out already holds the parsed value even when the result is false, so callers
    // must go by the result and not by the content of out.
    if (!out.is_object()) {
        error = source + ": the top level must be an object";
        return false;
    }
    // An empty string means the nesting is acceptable; otherwise the string is the reason, placed
    // after the source name.
    if (std::string deep = JsonDepthProblem(out); !deep.empty()) {
        error = source + ": " + deep;
        return false;
    }
    return true;
}

namespace {

// Accepts a list of exactly three numbers. Nothing is written to out until all three have passed,
// and the caller words the error because it knows which key failed.
bool ReadVector3(const nlohmann::json& v, Vector3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (auto& e : v)
        if (!e.is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

// Appends the keys of one curve and sorts them for Sample. The readValue callback turns the
// "value" entry into a V and returns false on the wrong kind, which lets vector and float curves
// share the rest. At least one key is required.
template <class V, class R>
bool ReadKeys(const nlohmann::json& c, std::vector<Keyframe<V>>& keys, R readValue, const std::string& where,
              std::string& error) {
    auto it = c.find("keys");
    if (it == c.end() || !it->is_array() || it->empty()) {
        error = where + ": \"keys\" must be a list of at least one key";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& k = (*it)[i];
        // Counted from 1 in messages, so the first entry of the list is reported as key 1.
        std::string kw = where + ", key " + std::to_string(i + 1);
        Keyframe<V> key;
        if (!k.is_object()) {
            error = kw + ": must be an object with \"time\" and \"value\"";
            return false;
        }
        if (!ReadNumber(k, "time", key.time, kw, error, true)) return false;
        auto v = k.find("value");
        if (v == k.end() || !readValue(*v, key.value)) {
            error = kw + ": \"value\" is missing or of the wrong kind";
            return false;
        }
        keys.push_back(key);
    }
    // Stable, so keys with the same time keep their order from the file; Sample relies on that
    // order to decide which value follows the step.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return true;
}

}  // namespace

// Builds a clip from one JSON object and gives up at the first problem, returning null, so a
// caller never receives a half-read clip. Missing "events" or "curves" are fine and leave those
// lists empty.
std::shared_ptr<AnimationClip> ReadClip(const nlohmann::json& j, const std::string& source, std::string& error) {
    auto clip = std::make_shared<AnimationClip>();
    if (!j.is_object()) {
        error = source + ": a clip must be an object";
        return nullptr;
    }
    // The name is read first because the messages for everything after it quote it.
    if (!ReadString(j, "name", clip->name, source + ": clip", error, true)) return nullptr;
    const std::string where = source + ": clip \"" + clip->name + "\"";
    if (!ReadNumber(j, "length", clip->length, where, error, true)) return nullptr;
    // Playback divides by the length to get normalized time, so zero cannot be let through. The
    // negated test also turns away NaN.
    if (!(clip->length > 0)) {
        error = where + ": \"length\" must be above 0";
        return nullptr;
    }
    if (auto ev = j.find("events"); ev != j.end()) {
        if (!ev->is_array()) {
            error = where + ": \"events\" must be a list";
            return nullptr;
        }
        for (size_t i = 0; i < ev->size(); ++i) {
            const auto& e = (*ev)[i];
            std::string ew = where + ", event " + std::to_string(i + 1);
            AnimationEvent event;
            if (!e.is_object()) {
                error = ew + ": must be an object";
                return nullptr;
            }
            if (!ReadNumber(e, "time", event.time, ew, error, true)) return nullptr;
            if (!ReadString(e, "function", event.function, ew, error, true)) return nullptr;
            if (event.function.empty()) {
                error = ew + ": \"function\" is empty";
                return nullptr;
            }
            // Both ends are allowed: in a clip of length 2, events at 0 and at 2 pass and one at
            // 2.1 is refused. This needs the length, which is why it was read before the events.
            if (event.time < 0 || event.time > clip->length) {
                error = ew + ": time " + Format::Number(event.time) + " lies outside the clip (length " +
                        Format::Number(clip->length) + ")";
                return nullptr;
            }
            // A missing or null "arg" leaves the event's argument at its default.
            if (auto a = e.find("arg"); a != e.end()) {
                // The integer test has to come before the general number test, which is true for
                // integers as well: 3 becomes an int and 3.0 a float.
                if (a->is_boolean()) event.arg = a->get<bool>();
                else if (a->is_number_integer()) event.arg = a->get<int>();
                else if (a->is_number()) event.arg = a->get<float>();
                else if (a->is_string()) event.arg = a->get<std::string>();
                else if (!a->is_null()) {
                    error = ew + ": \"arg\" must be a number, a string or true/false";
                    return nullptr;
                }
            }
            clip->events.push_back(std::move(event));
        }
        // Stable, so events set at the same time are raised in the order the file lists them.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    if (auto cv = j.find("curves"); cv != j.end()) {
        if (!cv->is_array()) {
            error = where + ": \"curves\" must be a list";
            return nullptr;
        }
        for (size_t i = 0; i < cv->size(); ++i) {
            const auto& c = (*cv)[i];
            std::string cw = where + ", curve " + std::to_string(i + 1);
            if (!c.is_object()) {
                error = cw + ": must be an object";
                return nullptr;
            }
            std::string path;
            // Optional: without a path the curve applies to the animated object itself.
            if (!ReadString(c, "path", path, cw, error, false)) return nullptr;
            // The mere presence of "property" makes this a transform curve; a "parameter",
            // "component" or "field" beside it is then not read.
            if (c.contains("property")) {
                TransformCurve tc;
                tc.path = path;
                std::string prop;
                if (!ReadString(c, "property", prop, cw, error, true)) return nullptr;
                if (prop == "localPosition") tc.property = TransformCurve::Property::LocalPosition;
                else if (prop == "localEulerAngles") tc.property = TransformCurve::Property::LocalEulerAngles;
                else if (prop == "localScale") tc.property = TransformCurve::Property::LocalScale;
                else {
                    error = cw + ": unknown property \"" + prop +
                            "\" (localPosition, localEulerAngles or localScale)";
                    return nullptr;
                }
                if (!ReadKeys<Vector3>(c, tc.keys, ReadVector3, cw, error)) return nullptr;
                clip->transformCurves.push_back(std::move(tc));
            } else {
                FloatCurve fc;
                fc.path = path;
                if (!ReadString(c, "parameter", fc.parameter, cw, error, false)) return nullptr;
                if (!ReadString(c, "component", fc.component, cw, error, false)) return nullptr;
                if (!ReadString(c, "field", fc.field, cw, error, false)) return nullptr;
                // The two sides are "no parameter" and "no complete component and field", and they
                // must differ. A parameter alone gives false and true and passes. Naming nothing
                // gives true and true, and naming all three gives false and false, so both are
                // refused.
                if (fc.parameter.empty() == (fc.component.empty() || fc.field.empty())) {
                    error = cw + ": a curve names a \"property\", a \"parameter\", or a \"component\" and its \"field\"";
                    return nullptr;
                }
                auto readFloat = [](const nlohmann::json& v, float& out) {
                    if (!v.is_number()) return false;
                    out = v.get<float>();
                    return true;
                };
                if (!ReadKeys<float>(c, fc.keys, readFloat, cw, error)) return nullptr;
                clip->floatCurves.push_back(std::move(fc));
            }
        }
    }
    return clip;
}

}  // namespace animjson

std::shared_ptr<AnimationClip> AnimationClip::FromJsonText(const std::string& text, const std::string& source,
                                                           std::string& error) {
    // Syntax, top level and depth are checked by Parse before ReadClip looks at any content.
    nlohmann::json j;
    if (!animjson::Parse(text, source, j, error)) return nullptr;
    return animjson::ReadClip(j, source, error);
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFromFile(const std::string& file, std::string& error) {
    std::string text;
    if (!animjson::ReadFile(file, text, error)) return nullptr;
    auto clip = FromJsonText(text, file, error);
    // Set only on this route; a clip made straight from text is not given a path here.
    if (clip) clip->path = file;
    return clip;
}

}  // namespace engine
