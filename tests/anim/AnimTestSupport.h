// A controller and a receiver for the animator tests.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/Schema.h"

namespace animtest {

// Records every clip event it receives, with the animator time it came at.
class EventLog : public engine::Behaviour {
public:
    struct Entry {
        std::string op;
        std::string arg;
        float time;
    };
    std::vector<Entry> entries;
    void Mark(const std::string& op, std::string arg = {}) { entries.push_back({op, std::move(arg), engine::Time::time}); }
    void Hit() { Mark("Hit"); }
    void End() { Mark("End"); }
    void Damage(int amount) { Mark("Damage", std::to_string(amount)); }
    void Say(std::string s) { Mark("Say", s); }
    int Count(const std::string& op) const {
        int n = 0;
        for (auto& e : entries) n += e.op == op;
        return n;
    }
    static void Describe(engine::Schema<EventLog>& s);
};

// Idle loops; "Attack" (1 s, events at 0, 0.25, 0.5 and 1.0) runs on the trigger "Swing" and
// goes back to Idle at its end; "Run" follows the bool "Running"; "Fast" follows the
// float "Speed" above 2; the second layer holds "Aim".
inline const char* kController = R"({
  "format": 1,
  "parameters": [
    { "name": "Swing", "type": "trigger" },
    { "name": "Running", "type": "bool" },
    { "name": "Speed", "type": "float", "default": 1 },
    { "name": "Mode", "type": "int" }
  ],
  "clips": [
    { "name": "Idle", "length": 2 },
    { "name": "Attack", "length": 1, "events": [
        { "time": 0, "function": "Say", "arg": "start" },
        { "time": 0.25, "function": "Hit" },
        { "time": 0.5, "function": "Damage", "arg": 30 },
        { "time": 1, "function": "End" } ] },
    { "name": "RunCycle", "length": 0.5, "events": [ { "time": 0.1, "function": "Hit" } ] },
    { "name": "AimPose", "length": 1 }
  ],
  "layers": [
    { "name": "Base", "default": "Idle", "states": [
        { "name": "Idle", "clip": "Idle", "loop": true, "transitions": [
            { "to": "Attack", "conditions": [ { "parameter": "Swing" } ] },
            { "to": "Run", "conditions": [ { "parameter": "Running" } ] },
            { "to": "Fast", "conditions": [ { "parameter": "Speed", "mode": "greater", "value": 2 } ] } ] },
        { "name": "Attack", "clip": "Attack", "transitions": [ { "to": "Idle", "exitTime": 1 } ] },
        { "name": "Run", "clip": "RunCycle", "loop": true, "transitions": [
            { "to": "Idle", "conditions": [ { "parameter": "Running", "mode": "ifNot" } ] } ] },
        { "name": "Fast", "clip": "Idle", "loop": true, "transitions": [
            { "to": "Idle", "conditions": [ { "parameter": "Speed", "mode": "less", "value": 2 } ] } ] } ] },
    { "name": "Aim", "weight": 0, "default": "Aim", "states": [ { "name": "Aim", "clip": "AimPose", "loop": true } ] }
  ]
})";

inline std::shared_ptr<engine::AnimatorController> Controller(const char* text = kController) {
    std::string error;
    auto c = engine::AnimatorController::FromJsonText(text, "test.json", ".", error);
    if (!c) throw std::runtime_error(error);
    return c;
}

}  // namespace animtest
