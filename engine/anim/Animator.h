// Runs an animator controller on its object: parameters set by game code pick states
// through the controller's transitions, the current clips advance each frame (the
// animation module steps every enabled animator after routines and delayed calls), clip
// events call operations on the object's behaviours and curves move child transforms.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Schema.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;          // empty when the layer has no state
    float normalizedTime = 0;  // whole part counts loops; keeps growing past 1 when not looping
    float length = 0;          // seconds of the clip
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Behaviour {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;  // multiplies every layer's playback

    // Running state (not data).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    std::string GetCurrentStateName(int layer = 0) const;
    std::string GetCurrentClipName(int layer = 0) const;  // empty when the state has no clip
    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(const std::string& layerName) const;  // -1 when absent
    bool HasState(int layer, const std::string& stateName) const;
    bool IsInTransition(int layer) const { return false; }  // transitions are instant

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Parameters. An unknown name, or one of another kind, is reported once and ignored.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;

    // Jumps to a state now. layer -1 means the first layer that has the state; a
    // negative normalizedTime keeps the current time when the state is already playing
    // and starts from 0 otherwise.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = -1);
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    // Back to the controller's start: default states at time 0, default parameters and
    // weights, driven transforms back to their pose when bound, curve targets found again.
    void Rebind();
    // Plays no further until the next Play (what "stop playback" means for game code).
    void StopPlayback();

    // Advances by dt seconds of scaled time; the animation module calls it.
    void Advance(float dt);

    static void Describe(Schema<Animator>& s);

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerRun {
        int state = -1;
        float time = 0;  // seconds into the state, unwrapped across loops
        bool fromStart = true;  // events exactly at `time` still due
        float weight = 1;
    };
    struct Binding {
        Ref<Transform> target;
        Vector3 bindLocalPosition, bindLocalEuler, bindLocalScale;
    };

    void Bind();
    void RestoreBindPose();
    void ResetRun();
    int FindParam(const std::string& name, AnimatorParameterType type) const;
    void EnterState(int layer, int state, float normalizedTime);
    float StateSpeed(const AnimatorState& s) const;
    float StateLength(const AnimatorState& s) const;
    float NormalizedTime(int layer) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimePassed(int layer, const AnimatorTransition& t, float prevNormalized) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    bool FireEvents(int layer, float from, float to, bool inclusiveFrom);
    void ApplyCurves();
    void Warn(const std::string& key, const std::string& text) const;

    std::shared_ptr<AnimatorController> bound_;
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
    // Curve targets per distinct clip of the controller; stateClip_[layer][state] indexes them.
    std::vector<const AnimationClip*> bindingClips_;
    std::vector<std::vector<Binding>> transformBindings_;      // [clip][curve]
    std::vector<std::vector<Ref<Component>>> floatBindings_;  // [clip][curve]
    std::vector<std::vector<int>> stateClip_;
    bool stopped_ = false;
    unsigned serial_ = 0;  // bumps on every state change, so event dispatch can notice
    mutable std::vector<std::string> warned_;
};

}  // namespace engine
