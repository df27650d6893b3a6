// Controller data: reading controller JSON into parameters, layers, states and transitions.
#include "engine/anim/AnimatorController.h"
#include <nlohmann/json.hpp>
#include "engine/anim/AnimJson.h"
#include "engine/data/Assets.h"
#include "engine/data/DataLibrary.h"
#include "engine/platform/Paths.h"

namespace engine {

using namespace animjson;

// Turns controller JSON into linked data in which transitions, conditions and default states refer
// to their targets by index, and states hold their clips by shared pointer. The order is fixed:
// parameters, inline clips, layers with their states, then transitions, because the later steps
// look up names that the earlier ones stored. The two name searches return the first match or -1,
// and loading refuses duplicate parameter and state names, so a name stands for one index. The
// first problem found ends the load: the helpers fill in error and return false, the top function
// returns null and the half-built controller is dropped. The loaders registered at the end give
// the asset system the same parsing.
int AnimatorLayer::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// The returned index is stored in conditions and in states' speedParameter, so reordering or
// removing parameters after loading would leave those pointing at the wrong entry.
int AnimatorController::FindParameter(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Appends to out.conditions in file order, each one only after its mode has been matched against
// the parameter's type. On failure the conditions already appended stay in out, so the caller has
// to discard it.
bool ReadConditions(const nlohmann::json& t, const AnimatorController& c, AnimatorTransition& out,
                    const std::string& where, std::string& error) {
    auto it = t.find("conditions");
    // A missing list is not an error here. The caller rejects a transition that ends up with
    // neither conditions nor an exit time.
    if (it == t.end()) return true;
    if (!it->is_array()) {
        error = where + ": \"conditions\" must be a list";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& j = (*it)[i];
        // Positions in messages count from 1, so the entry at index 0 is reported as "condition
        // 1".
        std::string cw = where + ", condition " + std::to_string(i + 1);
        if (!j.is_object()) {
            error = cw + ": must be an object";
            return false;
        }
        std::string param, mode;
        if (!ReadString(j, "parameter", param, cw, error, true)) return false;
        if (!ReadString(j, "mode", mode, cw, error, false)) return false;
        AnimatorCondition cond;
        cond.parameter = c.FindParameter(param);
        // This has to come before the type lookup below, which uses the index directly; -1 would
        // read outside the parameter list.
        if (cond.parameter < 0) {
            error = cw + ": no parameter named \"" + param + "\"";
            return false;
        }
        // "value" is optional for all modes, so { "parameter": "Speed", "mode": "greater" } loads
        // with a threshold of 0.
        if (!ReadNumber(j, "value", cond.threshold, cw, error, false)) return false;
        AnimatorParameterType type = c.parameters[cond.parameter].type;
        // An absent mode becomes If for now, whatever the parameter's type. That suits triggers
        // and bools; the switch below turns it down for floats and ints.
        if (mode.empty() || mode == "if") cond.mode = AnimatorConditionMode::If;
        else if (mode == "ifNot") cond.mode = AnimatorConditionMode::IfNot;
        else if (mode == "greater") cond.mode = AnimatorConditionMode::Greater;
        else if (mode == "less") cond.mode = AnimatorConditionMode::Less;
        else if (mode == "equals") cond.mode = AnimatorConditionMode::Equals;
        else if (mode == "notEqual") cond.mode = AnimatorConditionMode::NotEqual;
        else {
            error = cw + ": unknown mode \"" + mode + "\" (if, ifNot, greater, less, equals, notEqual)";
            return false;
        }
        bool ok = false;
        // Decides whether the mode fits the parameter's type. For a float "Speed" with mode
        // "equals", ok stays false and the load stops with: mode "equals" does not suit parameter
        // "Speed".
        switch (type) {
            case AnimatorParameterType::Trigger: ok = cond.mode == AnimatorConditionMode::If; break;
            case AnimatorParameterType::Bool:
                ok = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
                break;
            case AnimatorParameterType::Float:
                ok = cond.mode == AnimatorConditionMode::Greater || cond.mode == AnimatorConditionMode::Less;
                // Without this check the omitted mode would be reported as an unsuitable "if", a
                // word the data author never wrote.
                if (mode.empty()) {
                    error = cw + ": a float condition needs \"mode\" greater or less";
                    return false;
                }
                break;
            case AnimatorParameterType::Int:
                // Ints take the four comparisons, expressed as anything but the two truth tests. A
                // mode added to the enum later would be accepted here unless it is excluded too.
                ok = cond.mode != AnimatorConditionMode::If && cond.mode != AnimatorConditionMode::IfNot;
                if (mode.empty()) {
                    error = cw + ": an int condition needs \"mode\" greater, less, equals or notEqual";
                    return false;
                }
                break;
        }
        if (!ok) {
            error = cw + ": mode \"" + (mode.empty() ? "if" : mode) + "\" does not suit parameter \"" + param + "\"";
            return false;
        }
        out.conditions.push_back(cond);
    }
    return true;
}

// Serves both a layer's any-state list and a state's own list; key and where tell them apart. The
// layer's states must already be complete, since destinations are resolved by name against them.
// Order in out follows the file, which is the order transitions are to be tried in.
bool ReadTransitions(const nlohmann::json& owner, const char* key, const AnimatorController& c,
                     const AnimatorLayer& layer, std::vector<AnimatorTransition>& out, const std::string& where,
                     std::string& error) {
    auto it = owner.find(key);
    if (it == owner.end()) return true;
    if (!it->is_array()) {
        error = where + ": \"" + key + "\" must be a list";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& j = (*it)[i];
        std::string tw = where + ", transition " + std::to_string(i + 1);
        if (!j.is_object()) {
            error = tw + ": must be an object";
            return false;
        }
        AnimatorTransition t;
        std::string to;
        if (!ReadString(j, "to", to, tw, error, true)) return false;
        // The search covers this layer only, so a transition cannot lead to a state of another
        // layer.
        t.destination = layer.FindState(to);
        if (t.destination < 0) {
            error = tw + ": no state named \"" + to + "\" in layer \"" + layer.name + "\"";
            return false;
        }
        // The key's presence is what sets hasExitTime, so exitTime 0 is a real exit time and
        // differs from leaving it out. Once the key is there its value must be readable, and the
        // field's default of 1 is not used as a fallback.
        if (j.contains("exitTime")) {
            t.hasExitTime = true;
            if (!ReadNumber(j, "exitTime", t.exitTime, tw, error, true)) return false;
            if (t.exitTime < 0) {
                error = tw + ": \"exitTime\" must not be negative";
                return false;
            }
        }
        if (!ReadNumber(j, "offset", t.offset, tw, error, false)) return false;
        if (!ReadBool(j, "canTransitionToSelf", t.canTransitionToSelf, tw, error)) return false;
        if (!ReadConditions(j, c, t, tw, error)) return false;
        // With neither one, nothing would hold the transition back, as an empty condition list has
        // no member that could fail.
        if (!t.hasExitTime && t.conditions.empty()) {
            error = tw + ": needs conditions or an \"exitTime\"";
            return false;
        }
        out.push_back(std::move(t));
    }
    return true;
}

}  // namespace

// Text in, controller or null out. source is used as the prefix of messages and as the path of
// inline clips, while clipRoot is put in front of clip file paths. The controller's own path is
// not set here.
std::shared_ptr<AnimatorController> AnimatorController::FromJsonText(const std::string& text,
                                                                     const std::string& source,
                                                                     const std::string& clipRoot,
                                                                     std::string& error) {
    nlohmann::json j;
    if (!Parse(text, source, j, error)) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    // A missing "format" is accepted. The integer test comes first because get on a non-number
    // such as "1" in quotes would throw; a value of 1.0 is also refused, since JSON parsing keeps
    // it as a floating-point number.
    if (auto f = j.find("format"); f != j.end() && !(f->is_number_integer() && f->get<int>() == 1)) {
        error = source + ": unknown \"format\" (this game reads format 1)";
        return nullptr;
    }

    if (auto ps = j.find("parameters"); ps != j.end()) {
        if (!ps->is_array()) {
            error = source + ": \"parameters\" must be a list";
            return nullptr;
        }
        for (size_t i = 0; i < ps->size(); ++i) {
            const auto& p = (*ps)[i];
            std::string pw = source + ": parameter " + std::to_string(i + 1);
            if (!p.is_object()) {
                error = pw + ": must be an object";
                return nullptr;
            }
            AnimatorParameter param;
            std::string type;
            if (!ReadString(p, "name", param.name, pw, error, true)) return nullptr;
            if (!ReadString(p, "type", type, pw, error, true)) return nullptr;
            // From here on messages give the parameter's name instead of its position.
            pw = source + ": parameter \"" + param.name + "\"";
            // The new parameter has not been added yet, so this compares it with the earlier ones
            // only.
            if (c->FindParameter(param.name) >= 0) {
                error = pw + ": named twice";
                return nullptr;
            }
            auto def = p.find("default");
            if (type == "float") {
                param.type = AnimatorParameterType::Float;
                if (!ReadNumber(p, "default", param.defaultFloat, pw, error, false)) return nullptr;
            } else if (type == "int") {
                param.type = AnimatorParameterType::Int;
                if (def != p.end()) {
                    // 3 passes but 3.0 does not, because the parser stores the latter as a
                    // floating-point number.
                    if (!def->is_number_integer()) {
                        error = pw + ": \"default\" must be a whole number";
                        return nullptr;
                    }
                    param.defaultInt = def->get<int>();
                }
            } else if (type == "bool") {
                param.type = AnimatorParameterType::Bool;
                if (!ReadBool(p, "default", param.defaultBool, pw, error)) return nullptr;
            } else if (type == "trigger") {
                // A "default" given for a trigger is not looked at.
                param.type = AnimatorParameterType::Trigger;
            } else {
                error = pw + ": unknown type \"" + type + "\" (float, int, bool or trigger)";
                return nullptr;
            }
            c->parameters.push_back(std::move(param));
        }
    }

    // Inline clips are read before the layers because states look them up by name while they are
    // being read.
    if (auto cs = j.find("clips"); cs != j.end()) {
        if (!cs->is_array()) {
            error = source + ": \"clips\" must be a list";
            return nullptr;
        }
        for (const auto& cj : *cs) {
            auto clip = ReadClip(cj, source, error);
            if (!clip) return nullptr;
            for (auto& other : c->clips)
                if (other->name == clip->name) {
                    error = source + ": clip \"" + clip->name + "\" is named twice";
                    return nullptr;
                }
            // An inline clip has no file of its own, so it carries the controller's source as its
            // path.
            clip->path = source;
            c->clips.push_back(std::move(clip));
        }
    }

    auto ls = j.find("layers");
    if (ls == j.end() || !ls->is_array() || ls->empty()) {
        error = source + ": \"layers\" must be a list of at least one layer";
        return nullptr;
    }
    // Two passes: every layer's states exist before transitions name them.
    for (size_t li = 0; li < ls->size(); ++li) {
        const auto& lj = (*ls)[li];
        std::string lw = source + ": layer " + std::to_string(li + 1);
        if (!lj.is_object()) {
            error = lw + ": must be an object";
            return nullptr;
        }
        AnimatorLayer layer;
        // The fallback name counts from 0 while positions in messages count from 1: an unnamed
        // first layer is "Layer 0", and a problem found before its name is read says "layer 1".
        layer.name = "Layer " + std::to_string(li);
        if (!ReadString(lj, "name", layer.name, lw, error, false)) return nullptr;
        lw = source + ": layer \"" + layer.name + "\"";
        if (!ReadNumber(lj, "weight", layer.defaultWeight, lw, error, false)) return nullptr;
        if (li == 0) layer.defaultWeight = 1;  // the base layer always plays in full
        auto ss = lj.find("states");
        // At least one state is required, which is what makes the default index of 0 valid when
        // the layer names no default.
        if (ss == lj.end() || !ss->is_array() || ss->empty()) {
            error = lw + ": \"states\" must be a list of at least one state";
            return nullptr;
        }
        for (size_t si = 0; si < ss->size(); ++si) {
            const auto& sj = (*ss)[si];
            std::string sw = lw + ", state " + std::to_string(si + 1);
            if (!sj.is_object()) {
                error = sw + ": must be an object";
                return nullptr;
            }
            AnimatorState st;
            if (!ReadString(sj, "name", st.name, sw, error, true)) return nullptr;
            sw = lw + ", state \"" + st.name + "\"";
            // Destinations and the default state are resolved by name to the first match, so a
            // second state of the same name could not be reached by either.
            if (layer.FindState(st.name) >= 0) {
                error = sw + ": named twice";
                return nullptr;
            }
            if (!ReadNumber(sj, "speed", st.speed, sw, error, false)) return nullptr;
            if (!ReadBool(sj, "loop", st.loop, sw, error)) return nullptr;
            std::string speedParam;
            if (!ReadString(sj, "speedParameter", speedParam, sw, error, false)) return nullptr;
            // An empty string counts the same as an absent key: speedParameter stays -1 and no
            // parameter scales the speed.
            if (!speedParam.empty()) {
                st.speedParameter = c->FindParameter(speedParam);
                // The order of the two tests matters, as the index may only be used once it is
                // known not to be -1.
                if (st.speedParameter < 0 || c->parameters[st.speedParameter].type != AnimatorParameterType::Float) {
                    error = sw + ": \"speedParameter\" must name a float parameter";
                    return nullptr;
                }
            }
            std::string clipName;
            if (!ReadString(sj, "clip", clipName, sw, error, false)) return nullptr;
            // A state without a clip name is valid and keeps a null clip.
            if (!clipName.empty()) {
                for (auto& clip : c->clips)
                    if (clip->name == clipName) st.clip = clip;
                // Names in the clip list are tried first, so an inline clip whose name ends in
                // ".json" is chosen over a file at that path.
                if (!st.clip) {
                    // The length test keeps size() - 5 from wrapping round: "Idle" has 4
                    // characters, and the unsigned result would be a huge offset that makes
                    // compare throw. For "clips/Swing.json", 16 characters long, the comparison
                    // starts at 11 and finds ".json". A bare ".json" is not taken as a file.
                    bool isFile = clipName.size() > 5 && clipName.compare(clipName.size() - 5, 5, ".json") == 0;
                    if (!isFile) {
                        error = sw + ": no clip named \"" + clipName + "\" in this file";
                        return nullptr;
                    }
                    // Tested before the path is joined to clipRoot, so a path that fails never
                    // gets as far as opening a file.
                    if (!DataLibrary::IsSafeRelativePath(clipName)) {
                        error = sw + ": clip path \"" + clipName + "\" must stay inside the data folder";
                        return nullptr;
                    }
                    // A separate string keeps the clip's own message, so that the layer and state
                    // that asked for the clip can be put in front of it.
                    std::string clipError;
                    st.clip = AnimationClip::LoadFromFile(clipRoot + "/" + clipName, clipError);
                    if (!st.clip) {
                        error = sw + ": " + clipError;
                        return nullptr;
                    }
                    // Keeps the path as written in the controller, relative to the clip root,
                    // rather than the joined path used to open the file.
                    st.clip->path = clipName;
                    c->clips.push_back(st.clip);
                }
            }
            layer.states.push_back(std::move(st));
        }
        std::string def;
        if (!ReadString(lj, "default", def, lw, error, false)) return nullptr;
        // With no default named, defaultState keeps its initial 0, the first state.
        if (!def.empty()) {
            layer.defaultState = layer.FindState(def);
            if (layer.defaultState < 0) {
                error = lw + ": default state \"" + def + "\" is not one of its states";
                return nullptr;
            }
        }
        // Each pass of the loop either adds one layer or returns, so c->layers[i] matches entry i
        // of the JSON list. The second loop relies on that.
        c->layers.push_back(std::move(layer));
    }
    for (size_t li = 0; li < ls->size(); ++li) {
        const auto& lj = (*ls)[li];
        // The reference stays valid because no layers are added during this loop. The same layer
        // is passed both as the place to look up names and as the owner of the output list, which
        // works because only state names are read while only transition lists grow.
        AnimatorLayer& layer = c->layers[li];
        std::string lw = source + ": layer \"" + layer.name + "\"";
        if (!ReadTransitions(lj, "anyState", *c, layer, layer.anyState, lw + ", any state", error)) return nullptr;
        // The first loop has established that "states" exists and is a list. On a const JSON
        // value, indexing by a missing key is undefined behaviour, so that check must stay ahead
        // of this line.
        const auto& ss = lj["states"];
        for (size_t si = 0; si < ss.size(); ++si) {
            std::string sw = lw + ", state \"" + layer.states[si].name + "\"";
            if (!ReadTransitions(ss[si], "transitions", *c, layer, layer.states[si].transitions, sw, error))
                return nullptr;
        }
    }
    return c;
}

// The file name serves as the prefix of messages and becomes the controller's path on success.
// Null comes back with error filled in whether reading or parsing failed.
std::shared_ptr<AnimatorController> AnimatorController::LoadFromFile(const std::string& file, std::string& error) {
    std::string text;
    if (!ReadFile(file, text, error)) return nullptr;
    auto c = FromJsonText(text, file, Paths::DataDir(), error);
    if (c) c->path = file;
    return c;
}

// Level data names controllers and clips by their path under the data folder.
static const bool registeredControllers = Assets::RegisterLoader<AnimatorController>(
    [](const AssetSource& src, std::string& error) -> std::shared_ptr<AnimatorController> {
        // The full path is used to open the file, while the asset's path goes into messages and
        // onto inline clips.
        std::string text;
        if (!animjson::ReadFile(src.fullPath, text, error)) return nullptr;
        // Clip files named by the controller are looked up from the data library's root here,
        // whereas LoadFromFile takes Paths::DataDir().
        return AnimatorController::FromJsonText(text, src.path, DataLibrary::Get().root(), error);
    });

// Initialising this constant is what performs the registration, during static initialisation. It
// covers clips that level data names directly; clip files named by a controller state go through
// AnimationClip::LoadFromFile instead.
static const bool registeredClips = Assets::RegisterLoader<AnimationClip>(
    [](const AssetSource& src, std::string& error) -> std::shared_ptr<AnimationClip> {
        std::string text;
        if (!animjson::ReadFile(src.fullPath, text, error)) return nullptr;
        return AnimationClip::FromJsonText(text, src.path, error);
    });

}  // namespace engine
