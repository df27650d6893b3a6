// Animator: runs a controller's state machines, raises clip events and writes curves.
#include "engine/anim/Animator.h"
#include <algorithm>
#include <cmath>
#include "engine/anim/AnimationModule.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Loops crossed in one step beyond this are dropped rather than replayed: a tiny clip at a
// huge speed should not stall the frame.
constexpr int kMaxLoopsPerStep = 1000;
// Doubles hold each whole number up to here exactly, and the value fits an int64_t with ample room
// for the one added later.
constexpr double kLastCountableLoop = 9007199254740992.0;  // 2^53
}  // namespace

void Animator::Describe(Schema<Animator>& s) {
    s.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .op("Rebind", &Animator::Rebind);
}
ENGINE_REGISTER(Animator);

void Animator::Awake() { Bind(); }

void Animator::OnEnable() { Engine::current().GetModule<AnimationModule>().Add(*this); }

void Animator::OnDisable() {
    // Looks the module up and allows for null, so disabling still works when there is no module to
    // leave.
    if (auto* m = Engine::current().FindModule<AnimationModule>()) m->Remove(*this);
}

void Animator::OnDestroy() {
    // Harmless after OnDisable has already run, since Remove does nothing for an animator that is
    // not in the list.
    if (auto* m = Engine::current().FindModule<AnimationModule>()) m->Remove(*this);
}

// Logs a given key once until the next Bind clears the list. Without this, a problem met on every
// step would write a line per frame.
void Animator::Warn(const std::string& key, const std::string& text) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning("Animator on \"" + gameObject()->name() + "\": " + text);
}

// Takes in the controller: fresh parameters and layers, and curve targets found by path.
void Animator::Bind() {
    // All state, clip and parameter indexes below refer to bound_, not to controller. Methods that
    // change something compare the two and call Bind when they differ, so a newly assigned
    // controller is taken in at the next such call or step.
    bound_ = controller;
    bindingClips_.clear();
    transformBindings_.clear();
    floatBindings_.clear();
    stateClip_.clear();
    warned_.clear();
    // Runs before the early return, so that without a controller the parameters and layers are
    // emptied too.
    ResetRun();
    if (!bound_) return;
    for (const AnimatorLayer& layer : bound_->layers) {
        std::vector<int> perState;
        for (const AnimatorState& st : layer.states) {
            int index = -1;
            if (st.clip) {
                auto it = std::find(bindingClips_.begin(), bindingClips_.end(), st.clip.get());
                // States that share a clip share one entry: states with clips A, B, A get 0, 1, 0,
                // and a state without a clip gets -1. For a new clip this is the current size, the
                // place push_back is about to fill; it is worked out first because push_back may
                // invalidate the iterator.
                index = static_cast<int>(it - bindingClips_.begin());
                if (it == bindingClips_.end()) bindingClips_.push_back(st.clip.get());
            }
            perState.push_back(index);
        }
        stateClip_.push_back(std::move(perState));
    }
    // Both binding tables are indexed by clip and then by curve, in the same order as
    // bindingClips_ and the clip's own curve lists. ApplyCurves depends on that.
    for (const AnimationClip* clip : bindingClips_) {
        std::vector<Binding> tb;
        for (const TransformCurve& c : clip->transformCurves) {
            Binding b;
            Transform* t = c.path.empty() ? transform() : transform()->Find(c.path);
            if (!t) Warn("path:" + c.path, "clip \"" + clip->name + "\" animates \"" + c.path + "\", which is not below it");
            b.target = t;
            if (t) {
                // The pose at this moment is what RestoreBindPose later puts back.
                b.bindLocalPosition = t->localPosition();
                b.bindLocalEuler = t->localEulerAngles();
                b.bindLocalScale = t->localScale();
            }
            // Added even when the target was not found, since leaving it out would shift the
            // bindings of the curves after it.
            tb.push_back(b);
        }
        transformBindings_.push_back(std::move(tb));
        std::vector<Ref<Component>> fb;
        for (const FloatCurve& c : clip->floatCurves) {
            Component* target = nullptr;
            if (c.parameter.empty()) {
                Transform* t = c.path.empty() ? transform() : transform()->Find(c.path);
                if (t) target = t->gameObject()->GetComponent(c.component);
                const FieldInfo* f = target ? target->type().FindField(c.field) : nullptr;
                // Only float fields may pass, because ApplyCurves writes through the field's
                // address as a float.
                if (!f || f->type->kind != FieldKind::Float) {
                    Warn("field:" + c.path + ":" + c.component + "." + c.field,
                         "clip \"" + clip->name + "\" animates " + c.component + "." + c.field + " at \"" + c.path +
                             "\", which has no such float field");
                    target = nullptr;
                }
            } else if (FindParam(c.parameter, AnimatorParameterType::Float) < 0) {
                // Reported by FindParam.
            }
            fb.emplace_back(target);
        }
        floatBindings_.push_back(std::move(fb));
    }
}

void Animator::ResetRun() {
    params_.clear();
    layers_.clear();
    stopped_ = false;
    // The serial number changes whenever a state is entered or the run is reset. FireEvents and
    // Advance compare it around event calls to notice that an event changed what is playing.
    ++serial_;
    if (!bound_) return;
    for (const AnimatorParameter& p : bound_->parameters) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // Triggers start cleared, whatever default the controller holds for them.
        v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        params_.push_back(v);
    }
    for (const AnimatorLayer& l : bound_->layers) {
        LayerRun run;
        // A layer without states gets -1, which the other methods take to mean that nothing plays
        // there.
        run.state = l.states.empty() ? -1 : l.defaultState;
        run.weight = l.defaultWeight;
        layers_.push_back(run);
    }
}

void Animator::RestoreBindPose() {
    for (auto& clipBindings : transformBindings_)
        for (auto& b : clipBindings)
            if (Transform* t = b.target.get()) {
                t->SetLocalPosition(b.bindLocalPosition);
                t->SetLocalEulerAngles(b.bindLocalEuler);
                t->SetLocalScale(b.bindLocalScale);
            }
}

void Animator::Rebind() {
    // Must come before Bind, which discards the stored pose and records the current one. The other
    // way round, the animated pose would become the new bind pose.
    RestoreBindPose();
    Bind();
}

// Holds time, transitions and curves until Play finds its state or the run is reset. Parameters
// can still be set meanwhile.
void Animator::StopPlayback() { stopped_ = true; }

// Gives the parameter's index in bound_->parameters, which is also its index in params_, or -1
// after a warning that is logged once.
int Animator::FindParam(const std::string& n, AnimatorParameterType type) const {
    if (!bound_) {
        Warn("nocontroller", "has no controller; parameter \"" + n + "\" is ignored");
        return -1;
    }
    int i = bound_->FindParameter(n);
    if (i < 0) {
        Warn("param:" + n, "parameter \"" + n + "\" does not exist");
        return -1;
    }
    AnimatorParameterType actual = bound_->parameters[i].type;
    // A trigger may be asked for as a bool so that GetBool can read it; SetBool turns triggers
    // away itself.
    bool ok = actual == type || (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
    if (!ok) {
        Warn("kind:" + n, "parameter \"" + n + "\" is of another kind");
        return -1;
    }
    return i;
}

// The trigger stays set until a transition with a condition on it is taken, ResetTrigger clears it
// or the run is reset.
void Animator::SetTrigger(const std::string& n) {
    if (bound_ != controller) Bind();
    int i = FindParam(n, AnimatorParameterType::Trigger);
    if (i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(const std::string& n) {
    if (bound_ != controller) Bind();
    int i = FindParam(n, AnimatorParameterType::Trigger);
    if (i >= 0) params_[i].b = false;
}
void Animator::SetBool(const std::string& n, bool value) {
    if (bound_ != controller) Bind();
    int i = FindParam(n, AnimatorParameterType::Bool);
    if (i >= 0 && bound_->parameters[i].type == AnimatorParameterType::Bool) params_[i].b = value;
    else if (i >= 0) Warn("kind:" + n, "parameter \"" + n + "\" is a trigger; use SetTrigger");
}
void Animator::SetFloat(const std::string& n, float value) {
    if (bound_ != controller) Bind();
    int i = FindParam(n, AnimatorParameterType::Float);
    if (i >= 0) params_[i].f = value;
}
void Animator::SetInteger(const std::string& n, int value) {
    if (bound_ != controller) Bind();
    int i = FindParam(n, AnimatorParameterType::Int);
    if (i >= 0) params_[i].i = value;
}
bool Animator::GetBool(const std::string& n) const {
    // The getters are const and cannot bind, so between assigning a controller and the next bind
    // they answer false or 0 instead of using indexes from the old one.
    int i = bound_ == controller ? FindParam(n, AnimatorParameterType::Bool) : -1;
    return i >= 0 && params_[i].b;
}
float Animator::GetFloat(const std::string& n) const {
    int i = bound_ == controller ? FindParam(n, AnimatorParameterType::Float) : -1;
    return i >= 0 ? params_[i].f : 0.0f;
}
int Animator::GetInteger(const std::string& n) const {
    int i = bound_ == controller ? FindParam(n, AnimatorParameterType::Int) : -1;
    return i >= 0 ? params_[i].i : 0;
}

// A state without a clip counts as one second long, so normalized and exit times still work for
// it.
float Animator::StateLength(const AnimatorState& s) const { return s.clip ? s.clip->length : 1.0f; }

// The state's own speed times its speed parameter, read afresh at each call: speed 2 with the
// parameter at 0.5 gives 1. An index outside params_ means no parameter and a factor of 1.
float Animator::StateSpeed(const AnimatorState& s) const {
    float m = s.speedParameter >= 0 && s.speedParameter < static_cast<int>(params_.size()) ? params_[s.speedParameter].f
                                                                                           : 1.0f;
    return s.speed * m;
}

float Animator::NormalizedTime(int layer) const {
    const LayerRun& run = layers_[layer];
    if (run.state < 0) return 0;
    // Not wrapped on looping states: 5 seconds into a clip of length 2 gives 2.5, halfway through
    // the third loop. ExitTimePassed needs the whole loops to see a boundary being crossed.
    return run.time / StateLength(bound_->layers[layer].states[run.state]);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    // With nothing playing, or a controller not yet bound, the caller gets a default-made info.
    if (bound_ != controller || layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return info;
    const AnimatorState& s = bound_->layers[layer].states[layers_[layer].state];
    info.name = s.name;
    info.normalizedTime = NormalizedTime(layer);
    info.length = StateLength(s);
    // The state's own speed only, without its speed parameter or the animator's speed.
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

std::string Animator::GetCurrentStateName(int layer) const { return GetCurrentAnimatorStateInfo(layer).name; }

std::string Animator::GetCurrentClipName(int layer) const {
    if (bound_ != controller || layer < 0 || layer >= layerCount() || layers_[layer].state < 0) return {};
    const AnimatorState& s = bound_->layers[layer].states[layers_[layer].state];
    return s.clip ? s.clip->name : std::string();
}

int Animator::GetLayerIndex(const std::string& layerName) const {
    // Asks controller directly, so this already answers for a newly assigned controller that has
    // not been bound.
    if (!controller) return -1;
    for (size_t i = 0; i < controller->layers.size(); ++i)
        if (controller->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(int layer, const std::string& stateName) const {
    return controller && layer >= 0 && layer < static_cast<int>(controller->layers.size()) &&
           controller->layers[layer].FindState(stateName) >= 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (bound_ != controller) Bind();
    if (layer < 0 || layer >= layerCount()) {
        Warn("layer:" + std::to_string(layer), "has no layer " + std::to_string(layer));
        return;
    }
    if (layer == 0) return;  // the base layer always plays in full
    layers_[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    if (bound_ != controller || layer < 0 || layer >= layerCount()) return 0;
    return layers_[layer].weight;
}

void Animator::EnterState(int layer, int state, float normalizedTime) {
    LayerRun& run = layers_[layer];
    run.state = state;
    // Turns the fraction into seconds: 0.5 in a clip of length 2 starts at 1. Negative values
    // start at 0.
    run.time = std::max(0.0f, normalizedTime) * StateLength(bound_->layers[layer].states[state]);
    // Lets the first step also raise an event lying exactly on the start time, which would
    // otherwise count as already passed.
    run.fromStart = true;
    ++serial_;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (bound_ != controller) Bind();
    if (!bound_) {
        Warn("nocontroller", "has no controller; cannot play \"" + stateName + "\"");
        return;
    }
    int state = -1;
    // A negative layer searches all of them, and the first layer that has the state is used.
    if (layer < 0) {
        for (int i = 0; i < layerCount() && state < 0; ++i)
            if ((state = bound_->layers[i].FindState(stateName)) >= 0) layer = i;
    } else if (layer < layerCount()) {
        state = bound_->layers[layer].FindState(stateName);
    }
    if (state < 0) {
        Warn("state:" + std::to_string(layer) + ":" + stateName,
             "no state \"" + stateName + "\"" + (layer >= 0 ? " on layer " + std::to_string(layer) : ""));
        return;
    }
    // Cleared before the test below, so playing the current state again resumes it after
    // StopPlayback.
    stopped_ = false;
    // A negative time means "start it unless it is already playing". An explicit 0 restarts even
    // the current state.
    if (normalizedTime < 0) {
        if (layers_[layer].state == state) return;
        normalizedTime = 0;
    }
    EnterState(layer, state, normalizedTime);
}

// All conditions must hold, so a transition without any always passes. Triggers are only read
// here; ConsumeTriggers clears them once the transition is actually taken.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const ParamValue& v = params_[c.parameter];
        bool isInt = bound_->parameters[c.parameter].type == AnimatorParameterType::Int;
        float value = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = value > c.threshold; break;
            case AnimatorConditionMode::Less: ok = value < c.threshold; break;
            // Equality works on int parameters only, against the threshold rounded to the nearest
            // whole number, so 2.6 compares as 3. For other kinds both Equals and NotEqual fail.
            case AnimatorConditionMode::Equals: ok = isInt && v.i == static_cast<int>(std::lround(c.threshold)); break;
            case AnimatorConditionMode::NotEqual: ok = isInt && v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Below 1 on a looping state the exit time comes round on every loop; otherwise once.
bool Animator::ExitTimePassed(int layer, const AnimatorTransition& t, float prev) const {
    const AnimatorState& s = bound_->layers[layer].states[layers_[layer].state];
    float cur = NormalizedTime(layer);
    float e = t.exitTime;
    if (s.loop && e < 1) {
        float frac = cur - std::floor(cur);
        // The first test stays true for the rest of a loop, so a condition that turns true late in
        // it can still act. The second catches a step that jumped over the exit time into the next
        // loop: with e = 0.9, prev = 0.8 and cur = 1.05 the fraction is only 0.05, but the floors
        // are -1 and 0, so it passed.
        return frac >= e || std::floor(prev - e) < std::floor(cur - e);
    }
    return cur >= e;
}

// Clears only the triggers named by the transition that was taken; others that are set keep
// waiting.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (bound_->parameters[c.parameter].type == AnimatorParameterType::Trigger) params_[c.parameter].b = false;
}

// Raises the events of the layer's clip between two state times; false when the animator
// was destroyed, disabled or sent elsewhere by an event, so the caller stops.
bool Animator::FireEvents(int layer, float from, float to, bool inclusiveFrom) {
    const AnimatorState& s = bound_->layers[layer].states[layers_[layer].state];
    const AnimationClip* clip = s.clip.get();
    if (!clip || clip->events.empty()) return true;
    const float len = clip->length;
    if (!std::isfinite(from) || !std::isfinite(to) || !(len > 0)) return true;  // no time to place events in
    // A state that does not loop stays on loop 0. Its time may run on past the clip's end, but
    // events already behind from are not due again.
    int64_t firstLoop = 0, lastLoop = 0;
    if (s.loop) {
        // In double and clamped before the cast: a tiny length or a huge time gives loop
        // counts no integer holds. Past 2^53 loops the times no longer tell loops apart.
        auto loopOf = [len](float t) {
            return static_cast<int64_t>(std::min(std::floor(static_cast<double>(t) / len), kLastCountableLoop));
        };
        // One loop more on each side: at a loop's start, time / length and the event's own
        // time can round different ways, and the time test below is what decides.
        firstLoop = std::max<int64_t>(0, loopOf(from) - 1);
        lastLoop = loopOf(to) + 1;
        // Drops the oldest loops and keeps those nearest the new time.
        if (lastLoop - firstLoop > kMaxLoopsPerStep) firstLoop = lastLoop - kMaxLoopsPerStep;
    }
    // An event may destroy this animator, and this reference is how the code below finds out
    // without touching a member.
    Ref<Animator> self(this);
    const unsigned serial = serial_;
    std::vector<Ref<Component>> receivers;
    // Events nothing answers, remembered until some event is answered (its call may add a
    // component that answers them): a fast state crosses up to kMaxLoopsPerStep loops a
    // step, and looking each unanswered name up again on every loop made one step take seconds.
    std::vector<bool> unanswered(clip->events.size(), false);
    for (int64_t k = firstLoop; k <= lastLoop; ++k) {
        for (size_t i = 0; i < clip->events.size(); ++i) {
            const AnimationEvent& e = clip->events[i];
            if (unanswered[i]) continue;
            float at = static_cast<float>(k) * len + e.time;
            // The start is left out and the end included, so an event exactly where two steps meet
            // is raised once. In a looping clip of length 1 with an event at 0, a step from 0.9 to
            // 1.1 raises it at 1 as part of loop 1.
            bool due = (at > from || (inclusiveFrom && at >= from)) && at <= to;
            if (!due) continue;
            receivers.clear();
            // Collected before the first call, because a called operation may add, remove or
            // destroy components while the object's own list is being walked.
            for (auto& c : gameObject()->components())
                if (c->type().FindOp(e.function)) receivers.emplace_back(c.get());
            if (receivers.empty()) {
                Warn("event:" + clip->name + ":" + e.function,
                     "clip \"" + clip->name + "\" calls \"" + e.function + "\", which nothing on the object answers");
                unanswered[i] = true;
                continue;
            }
            std::fill(unanswered.begin(), unanswered.end(), false);
            for (auto& r : receivers) {
                if (Component* c = r.get()) c->CallOp(e.function, e.arg);
                // The self test has to come first, since after destruction the members may not be
                // read. Receivers and events still waiting are dropped.
                if (!self || serial_ != serial || !isActiveAndEnabled() || stopped_) return false;
            }
        }
    }
    return true;
}

// Takes each layer in turn: move its time, raise the events passed, then follow at most one
// transition. Curves are written once, after all layers have settled.
void Animator::Advance(float dt) {
    if (bound_ != controller) Bind();
    if (!bound_ || stopped_) return;
    Ref<Animator> self(this);
    for (int li = 0; li < layerCount(); ++li) {
        if (layers_[li].state < 0) continue;
        const AnimatorState& s = bound_->layers[li].states[layers_[li].state];
        const float prev = NormalizedTime(li);
        // Seconds of clip time: dt 0.1 with animator speed 2 and state speed 0.5 moves the state
        // by 0.1.
        const float step = dt * speed * StateSpeed(s);
        const float from = layers_[li].time;
        const bool inclusive = layers_[li].fromStart;
        // A step of 0 moves nothing and keeps fromStart for later, but transitions are still
        // tested.
        if (step > 0) {
            // Stored before the events are raised, because an event may call Play; writing the
            // time afterwards would overwrite the place it chose.
            layers_[li].time = from + step;
            layers_[li].fromStart = false;
            // A layer of weight 0 raises no events, yet its time and transitions carry on.
            if (layers_[li].weight > 0) {
                const unsigned serial = serial_;
                bool carryOn = FireEvents(li, from, from + step, inclusive);
                // Comes before the other tests because they read members.
                if (!self) return;
                if (!carryOn) {
                    // These end the whole step, including the remaining layers and the curves.
                    if (!isActiveAndEnabled() || stopped_ || bound_ != controller) return;
                    if (serial_ != serial) continue;  // an event chose the next state itself
                }
            }
        } else if (step < 0) {
            // Backwards playback moves the clip but raises no events.
            layers_[li].time = std::max(0.0f, from + step);
        }

        const AnimatorLayer& layer = bound_->layers[li];
        const AnimatorState& cur = layer.states[layers_[li].state];
        auto allowed = [&](const AnimatorTransition& t) {
            return (!t.hasExitTime || ExitTimePassed(li, t, prev)) && ConditionsHold(t);
        };
        const AnimatorTransition* chosen = nullptr;
        // Transitions from any state go before the state's own, and within a list the first that
        // is allowed wins.
        for (const AnimatorTransition& t : layer.anyState) {
            // Without this, a condition that stays true would restart the destination state on
            // every step.
            if (!t.canTransitionToSelf && t.destination == layers_[li].state) continue;
            if (allowed(t)) {
                chosen = &t;
                break;
            }
        }
        if (!chosen)
            for (const AnimatorTransition& t : cur.transitions)
                if (allowed(t)) {
                    chosen = &t;
                    break;
                }
        if (chosen) {
            // Layers share one set of parameters, so a trigger used up here is no longer set for
            // the layers that follow in this step.
            ConsumeTriggers(*chosen);
            EnterState(li, chosen->destination, chosen->offset);
        }
    }
    ApplyCurves();
}

void Animator::ApplyCurves() {
    if (transformBindings_.empty() && floatBindings_.empty()) return;
    // Layers are applied in order, each blending over what the lower ones have just written.
    for (int li = 0; li < layerCount(); ++li) {
        const LayerRun& run = layers_[li];
        if (run.state < 0 || run.weight <= 0) continue;
        int ci = stateClip_[li][run.state];
        if (ci < 0) continue;
        const AnimationClip* clip = bindingClips_[ci];
        const AnimatorState& s = bound_->layers[li].states[run.state];
        // With a length of 2 and a time of 5, a looping state samples at 1, while one that does
        // not loop holds its end at 2.
        float t = s.loop ? std::fmod(run.time, clip->length) : std::min(run.time, clip->length);
        const float w = li == 0 ? 1.0f : run.weight;
        for (size_t k = 0; k < clip->transformCurves.size(); ++k) {
            Transform* target = transformBindings_[ci][k].target.get();
            if (!target) continue;
            const TransformCurve& c = clip->transformCurves[k];
            Vector3 v = c.Evaluate(t);
            switch (c.property) {
                case TransformCurve::Property::LocalPosition:
                    // A partial weight mixes from the target's present value: from 0 towards 8 at
                    // weight 0.25 gives 2.
                    target->SetLocalPosition(w >= 1 ? v : Vector3::Lerp(target->localPosition(), v, w));
                    break;
                case TransformCurve::Property::LocalEulerAngles:
                    if (w >= 1) target->SetLocalEulerAngles(v);
                    else target->SetLocalRotation(Quaternion::Slerp(target->localRotation(), Quaternion::Euler(v), w));
                    break;
                case TransformCurve::Property::LocalScale:
                    target->SetLocalScale(w >= 1 ? v : Vector3::Lerp(target->localScale(), v, w));
                    break;
            }
        }
        for (size_t k = 0; k < clip->floatCurves.size(); ++k) {
            const FloatCurve& c = clip->floatCurves[k];
            float v = c.Evaluate(t);
            float* slot = nullptr;
            if (!c.parameter.empty()) {
                int p = bound_->FindParameter(c.parameter);
                // Parameters are written after the transitions were tested, so a curve's value
                // first affects conditions and state speeds in the next step.
                if (p >= 0 && bound_->parameters[p].type == AnimatorParameterType::Float) slot = &params_[p].f;
            } else if (Component* comp = floatBindings_[ci][k].get()) {
                // Bind kept this component only after checking that the field is a float, which is
                // what makes the cast valid.
                if (const FieldInfo* f = comp->type().FindField(c.field)) slot = static_cast<float*>(f->ptr(*comp));
            }
            // At weight 1 this is the curve's value; at 0.5, a slot of 2 and a curve value of 6
            // give 4.
            if (slot) *slot = *slot + (v - *slot) * w;
        }
    }
}

}  // namespace engine
