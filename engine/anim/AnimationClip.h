// An animation clip as data: its length, the events it raises at set times (an operation
// name and its argument, called on the behaviours of the animated object) and simple
// curves for child transforms and float values. Loaded from data/animators/ JSON.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Math.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Value.h"

namespace engine {

struct AnimationEvent {
    float time = 0;        // seconds into the clip
    std::string function;  // operation name on the animated object's behaviours
    OpArg arg;             // none, int, float, string or bool
};

template <class V>
struct Keyframe {
    float time = 0;
    V value{};
};

// Drives one transform property of the animated object or of a child found by path
// ("" is the animated object itself, "Arm/Hand" a descendant).
struct TransformCurve {
    enum class Property { LocalPosition, LocalEulerAngles, LocalScale };
    std::string path;
    Property property = Property::LocalPosition;
    std::vector<Keyframe<Vector3>> keys;  // sorted by time, linear between keys
    Vector3 Evaluate(float t) const;
};

// Drives one float: an animator parameter, or a float field of a component (by its
// registered type and field name) on the object at path.
struct FloatCurve {
    std::string parameter;  // set: writes this float parameter
    std::string path;
    std::string component;
    std::string field;
    std::vector<Keyframe<float>> keys;
    float Evaluate(float t) const;
};

class AnimationClip : public Asset {
public:
    static constexpr const char* kAssetType = "AnimationClip";

    std::string name;
    float length = 1;                    // seconds, > 0
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<TransformCurve> transformCurves;
    std::vector<FloatCurve> floatCurves;

    // Reads a clip object ({ "name", "length", "events", "curves" }). On bad data returns
    // null and puts what was wrong, with where, in error.
    static std::shared_ptr<AnimationClip> FromJsonText(const std::string& text, const std::string& source,
                                                       std::string& error);
    static std::shared_ptr<AnimationClip> LoadFromFile(const std::string& file, std::string& error);
};

}  // namespace engine
