// An animator controller as data: parameters, layers with their weights, states that play
// clips, and the transitions between them. Loaded from data/animators/ JSON; the Animator
// component runs it.
//
// A controller file (data/animators/<Name>.json):
//   { "format": 1,
//     "parameters": [ { "name": "Swing", "type": "trigger" },
//                     { "name": "Running", "type": "bool", "default": false },
//                     { "name": "Speed", "type": "float", "default": 1 },
//                     { "name": "AttackType", "type": "int", "default": 0 } ],
//     "clips": [ clip, ... ],
//     "layers": [ { "name": "Base", "weight": 1, "default": "Idle",
//                   "states": [ { "name": "Idle", "clip": "Idle", "speed": 1, "loop": true,
//                                 "speedParameter": "Speed",
//                                 "transitions": [ transition, ... ] } ],
//                   "anyState": [ transition, ... ] } ] }
// A state's "clip" names a clip of the file's own list, or a clip file by its path under
// the data folder ("animators/clips/Swing.json"). The first layer always plays at weight 1;
// "default" is the layer's first state unless named.
// A transition: { "to": "Attack", "conditions": [ condition, ... ], "exitTime": 0.9,
// "offset": 0, "canTransitionToSelf": true }: it is taken once every condition holds and,
// with "exitTime", once the state's normalised time has reached it (below 1 on a looping
// state: on every loop). It needs conditions, an exit time or both. "offset" is the
// normalised time the next state starts from; "canTransitionToSelf" is for any-state
// transitions. Transitions are instant. Any-state transitions are checked first, then the
// state's own, in file order; triggers a taken transition names are used up.
// A condition: { "parameter": "Swing", "mode": "if" | "ifNot" | "greater" | "less" |
// "equals" | "notEqual", "value": 2 }: triggers take "if" (the default), bools "if" or
// "ifNot", floats "greater" or "less", ints the four comparisons.
// A clip (in "clips", or alone in a clip file):
//   { "name": "Swing", "length": 1.2,
//     "events": [ { "time": 0.4, "function": "DamageStart", "arg": 30 } ],
//     "curves": [ { "path": "Arm/Hand", "property": "localPosition" | "localEulerAngles" |
//                   "localScale", "keys": [ { "time": 0, "value": [0, 1, 0] }, ... ] },
//                 { "parameter": "Speed", "keys": [ { "time": 0, "value": 1 } ] },
//                 { "path": "Lamp", "component": "Light", "field": "intensity", "keys": [...] } ] }
// Times are seconds within the clip. An event calls the named operation, with its "arg"
// (a whole number, number, string or true/false) if any, on every component of the
// animated object that has it. Curves are linear between keys and hold their ends; "path"
// is a child path below the animated object ("" or absent: the object itself).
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
    // null and puts what was wrong, with where, in error. Level data loads controllers and
    // clips through the data folder's asset loaders ("AnimatorController", "AnimationClip").
    static std::shared_ptr<AnimatorController> FromJsonText(const std::string& text, const std::string& source,
                                                             const std::string& clipRoot, std::string& error);
    // The data folder is the clip root.
    static std::shared_ptr<AnimatorController> LoadFromFile(const std::string& file, std::string& error);
};

}  // namespace engine
