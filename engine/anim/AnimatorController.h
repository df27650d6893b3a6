// An animator controller as data: parameters, layers with their weights, states that play
// clips, and the transitions between them. Loaded from data/animators/ JSON; the Animator
// component runs it.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/anim/AnimationClip.h"
#include "engine/scene/Asset.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = -1;                      // state index in the layer
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;        // normalised time of the source state
    float offset = 0;          // normalised time the destination starts at
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be null: an empty state of length 1 s
    float speed = 1;
    int speedParameter = -1;  // a float parameter multiplying speed, or -1
    bool loop = false;
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;  // checked before the current state's own
    int FindState(const std::string& stateName) const;
};

class AnimatorController : public Asset {
public:
    static constexpr const char* kAssetType = "AnimatorController";

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<std::shared_ptr<AnimationClip>> clips;  // the file's own clips

    int FindParameter(const std::string& name) const;

    // Reads a controller file. Clips are named inline ("clips") or by a path under the
    // data folder to a clip file; clipRoot is where such paths start. On bad data returns
    // null and puts what was wrong, with where, in error.
    static std::shared_ptr<AnimatorController> FromJsonText(const std::string& text, const std::string& source,
                                                             const std::string& clipRoot, std::string& error);
    // The data folder is the clip root.
    static std::shared_ptr<AnimatorController> LoadFromFile(const std::string& file, std::string& error);
};

}  // namespace engine
