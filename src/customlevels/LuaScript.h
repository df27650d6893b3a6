// A custom level's Lua script on one of its objects. It waits until the level is injected
// (canrun, set by LevelInfoInjector), then runs its text in its own sandboxed interpreter,
// calls the script's Start, and, with useTorvoCalls, forwards the engine's moments to the
// script's functions of the same names: Update, FixedUpdate, LateUpdate, OnCollisionEnter,
// OnCollisionExit, OnTriggerEnter, OnTriggerExit, OnEnable, OnDisable. A script that fails,
// runs past its budget or its memory is reported with "SCRIPT ERROR: " and removed.
#pragma once
#include <memory>
#include <string>
#include "engine/scene/Behaviour.h"

namespace engine {
class LuaState;
class TextAsset;
}  // namespace engine

namespace game {

class LuaScript : public engine::Behaviour {
public:
    std::shared_ptr<engine::TextAsset> script;
    bool canrun = false;
    bool useTorvoCalls = false;

    std::unique_ptr<engine::LuaState> mScript;

    ~LuaScript() override;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    void OnCollisionExit(const engine::Collision& c) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

    // Calls the script's global function of that name; false when it failed (the script
    // is then being removed) or the script is not running.
    bool RunFunction(const char* name);

    static void Describe(engine::Schema<LuaScript>& s);

private:
    engine::Routine WaitAndRun();
    void Forward(const char* name);
    void Fail(const std::string& message);
    std::string label() const;
    bool failed_ = false;
};

}  // namespace game
