/*
 * Prepares an interpreter for a level script: the proxy types are registered once, guarded by
 * hasinit, then each LuaState gets its own print and globals.
 */
#include "customlevels/LuaGlobals.h"

#include "engine/core/Log.h"
#include "engine/lua/LuaState.h"

using namespace engine;

namespace game {

bool LuaGlobals::hasinit = false;

void LuaGlobals::InitGlobalsGlobally() {
    hasinit = true;
    LuaState::RegisterProxy(LuaProxyKind::GameObject, "LuaEntiton", "entiton");
    LuaState::RegisterProxy(LuaProxyKind::Transform, "LuaTransform", "transform");
    LuaState::RegisterProxy(LuaProxyKind::Behaviour, "LuaOrvikBehaviour", "behaviour");
    LuaState::RegisterProxy(LuaProxyKind::Component, "LuaComponent", "c");
    LuaState::RegisterVectors("Vector2", "Vector3");
}

void LuaGlobals::InjectGlobals(LuaState& script, GameObject* target, const std::string& label) {
    if (!hasinit) InitGlobalsGlobally();
    // The label is captured by copy, since the script prints after this call has returned and the
    // caller's string is gone.
    script.SetPrint([label](const std::string& line) { Log::Info(label + ": " + line); });
    script.SetGlobalProxy("entiton", LuaProxyKind::GameObject, target);
    script.SetGlobalTable("Torvo");
}

}  // namespace game
