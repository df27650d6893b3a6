/*
 * Runs one Lua script for the object it sits on. Start launches WaitAndRun, which waits for
 * canrun, builds the interpreter, injects the globals, runs the text and calls the script's Start.
 * Later engine events go through Forward to RunFunction. An error at any of these steps ends in
 * Fail, which reports it and removes the component.
 */
#include "customlevels/LuaScript.h"

#include "customlevels/LevelLoaderManager.h"
#include "customlevels/LuaGlobals.h"
#include "engine/core/Log.h"
#include "engine/data/AssetPackage.h"
#include "engine/data/TextAsset.h"
#include "engine/lua/LuaState.h"
#include "engine/scene/Schema.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

using namespace engine;

namespace game {

// Defined here because the unique_ptr needs the full LuaState type to delete it, and the header
// only declares that class.
LuaScript::~LuaScript() = default;

// "Level.brimlevel: scripts/move.lua", so a report says which package and which script.
std::string LuaScript::label() const {
    std::string package = LevelLoaderManager::currentLevel ? LevelLoaderManager::currentLevel->label() : "a level";
    return package + ": " + (script ? script->path : "\"" + gameObject()->name() + "\" (no script)");
}

void LuaScript::Awake() {
    // canrun is also a scene field, so a true saved in the level's data is cleared here and cannot
    // start the script early.
    canrun = false;
    Scene* scene = gameObject()->scene();
    Log::Info("LuaScript on \"" + gameObject()->name() + "\" in scene \"" + (scene ? scene->name : "?") + "\"");
}

void LuaScript::Start() { StartCoroutine(WaitAndRun()); }

Routine LuaScript::WaitAndRun() {
    co_await Until([this] { return canrun; });
    if (!script) {
        Fail("the LuaScript has no script");
        co_return;
    }
    if (!LuaGlobals::hasinit) LuaGlobals::InitGlobalsGlobally();
    mScript = std::make_unique<LuaState>(label());
    if (!mScript->ok()) {
        Fail("the script interpreter could not be made");
        co_return;
    }
    LuaGlobals::InjectGlobals(*mScript, gameObject(), label());
    std::string error;
    if (!mScript->Run(script->text, error)) {
        Fail(error);
        co_return;
    }
    // Comes after the text has run, as running it is what defines the script's functions. It does
    // not depend on useTorvoCalls.
    RunFunction("Start");
}

bool LuaScript::RunFunction(const char* name) {
    if (!mScript || failed_) return false;
    std::string error;
    // Any result other than Failed counts as success.
    if (mScript->CallGlobal(name, error) == LuaState::CallResult::Failed) {
        Fail(error);
        return false;
    }
    return true;
}

// Removes the script: its state goes with the component at the end of the frame, since a
// call into it may still be on the stack.
void LuaScript::Fail(const std::string& message) {
    // Set first because the component lives on until the end of the frame: events that still
    // arrive are stopped by RunFunction's test.
    failed_ = true;
    // Syntax and run-time errors carry the script's name already; stops and memory do not.
    std::string where = label();
    Log::DeveloperWarning("SCRIPT ERROR: " + (message.starts_with(where) ? message : where + ": " + message));
    Destroy(this);
}

// Until WaitAndRun has made the interpreter, events are dropped, not queued; an OnEnable from
// before that does not reach the script. Collision and trigger arguments are not passed on.
void LuaScript::Forward(const char* name) {
    if (useTorvoCalls && mScript) RunFunction(name);
}

void LuaScript::OnEnable() { Forward("OnEnable"); }
void LuaScript::FixedUpdate() { Forward("FixedUpdate"); }
void LuaScript::Update() { Forward("Update"); }
void LuaScript::LateUpdate() { Forward("LateUpdate"); }
void LuaScript::OnCollisionEnter(const Collision&) { Forward("OnCollisionEnter"); }
void LuaScript::OnCollisionExit(const Collision&) { Forward("OnCollisionExit"); }
void LuaScript::OnTriggerEnter(Collider&) { Forward("OnTriggerEnter"); }
void LuaScript::OnTriggerExit(Collider&) { Forward("OnTriggerExit"); }
void LuaScript::OnDisable() { Forward("OnDisable"); }

void LuaScript::Describe(Schema<LuaScript>& s) {
    s.field("script", &LuaScript::script)
        .field("canrun", &LuaScript::canrun)
        .field("useTorvoCalls", &LuaScript::useTorvoCalls);
}
ENGINE_REGISTER(LuaScript);

}  // namespace game
