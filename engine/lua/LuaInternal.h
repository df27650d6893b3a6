// What the pieces of the script sandbox share (engine/lua only): the libraries LuaState
// opens into each state, and the value conversions the proxies use.
#pragma once
#include <lua.hpp>
#include "engine/core/Vector.h"
#include "engine/lua/LuaState.h"

namespace engine::lua_detail {

void OpenBit32(lua_State* L);    // the global bit32 (LuaBit32.cpp)
void OpenVectors(lua_State* L);  // the vector type and its constructors (LuaVectors.cpp)
void OpenProxies(lua_State* L);  // the proxy types (LuaProxies.cpp)

void PushVector3(lua_State* L, Vector3 v);
// The vector argument at i; a script error when it is not a finite vector.
Vector3 ToVector3(lua_State* L, int i);
// A proxy of target, or nil for none.
void PushProxy(lua_State* L, LuaProxyKind kind, Object* target);

}  // namespace engine::lua_detail
