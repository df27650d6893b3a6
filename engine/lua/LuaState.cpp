#include "engine/lua/LuaState.h"

#include "engine/lua/LuaInternal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Lua reports errors by longjmp, which skips C++ destructors: no function here that can
// raise a Lua error holds an object with a destructor across the raising call.

namespace engine {

namespace {

// How often the instruction hook counts: often enough to stop a loop within a few
// microseconds of its budget, rarely enough to cost nothing measurable.
constexpr int kHookEvery = 1000;
// The longest print line kept, in bytes: a script cannot flood the log file line by line.
constexpr size_t kMaxPrintBytes = 4096;
// A pattern search costs up to (pattern length) x (subject length)^(repetitions + 1)
// steps; past this the search is refused rather than left to hang the frame.
constexpr double kMaxPatternCost = 1e9;
// Deeper calls than this stop the call: each garbage collection walks the whole stack, so
// a runaway recursion grows slower with every level long before Lua's own stack limit.
constexpr int kMaxCallDepth = 1000;
// table.move walks its range in C, where the instruction budget cannot see it.
constexpr lua_Integer kMaxMoveElements = 1 << 24;

}  // namespace

struct LuaState::Impl {
    lua_State* L = nullptr;
    std::string chunk;
    int64_t budget = 0;
    int64_t used = 0;
    size_t cap = 0;
    size_t memory = 0;
    int depth = 0;  // calls into the script now running (a script may re-enter through a hook)
    bool stopped = false;
    std::function<void(const std::string&)> print;
};

namespace {

using Impl = LuaState::Impl;

Impl* ImplOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<Impl*>(ud);
}

// The cap holds only while the script runs: the bridge's own work between calls must never
// fail, since an allocation error outside a protected call would end the process.
void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* impl = static_cast<Impl*>(ud);
    size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        std::free(ptr);
        impl->memory -= old;
        return nullptr;
    }
    if (nsize > old && impl->depth > 0 && impl->memory + (nsize - old) > impl->cap) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (!p) return nullptr;
    impl->memory = impl->memory - old + nsize;
    return p;
}

void CountInstructions(lua_State* L, lua_Debug*) {
    // Counts every kHookEvery instructions against the call's budget, and checks the depth.
    Impl* impl = ImplOf(L);
    impl->used += kHookEvery;
    if (impl->used > impl->budget) {
        impl->stopped = true;
        luaL_error(L, "the script ran for more than %I instructions in one call and was stopped",
                   static_cast<lua_Integer>(impl->budget));
    }
    lua_Debug ar;
    if (lua_getstack(L, kMaxCallDepth, &ar)) luaL_error(L, "the script's calls nest deeper than %d levels", kMaxCallDepth);
}

// A stop or a memory refusal goes past every pcall of the script to the bridge.
bool MustPassOn(lua_State* L, int status) { return status == LUA_ERRMEM || ImplOf(L)->stopped; }

int SafePcall(lua_State* L) {
    luaL_checkany(L, 1);
    int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    if (status != LUA_OK) {
        if (MustPassOn(L, status)) return lua_error(L);
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    lua_insert(L, 1);
    return lua_gettop(L);
}

int SafeXpcall(lua_State* L) {
    int n = lua_gettop(L);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushvalue(L, 1);  // f, handler, args..., f
    lua_copy(L, 2, 1);    // handler, handler, args..., f
    lua_replace(L, 2);    // handler, f, args...
    int status = lua_pcall(L, n - 2, LUA_MULTRET, 1);
    if (status != LUA_OK) {
        if (MustPassOn(L, status)) return lua_error(L);
        lua_pushboolean(L, 0);
        lua_replace(L, 1);
        return 2;
    }
    lua_pushboolean(L, 1);
    lua_replace(L, 1);
    return lua_gettop(L);
}

int Print(lua_State* L) {
    int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&b, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    Impl* impl = ImplOf(L);
    if (impl->print) impl->print(std::string(text, std::min(len, kMaxPrintBytes)));
    return 0;
}

// --- guards around the few library functions whose C loops the budget cannot see.
int PatternGuarded(lua_State* L) {
    size_t n = 0, m = 0;
    luaL_checklstring(L, 1, &n);
    const char* p = luaL_checklstring(L, 2, &m);
    bool plain = lua_toboolean(L, 4) && lua_tocfunction(L, lua_upvalueindex(2)) != nullptr;
    if (!plain) {
        int reps = 0;
        for (size_t i = 0; i < m; ++i) {
            if (p[i] == '%') ++i;
            else if (p[i] == '*' || p[i] == '+' || p[i] == '-' || p[i] == '?') ++reps;
        }
        double cost = std::log10(static_cast<double>(m) + 1) + (reps + 1) * std::log10(static_cast<double>(n) + 1);
        if (cost > std::log10(kMaxPatternCost))
            return luaL_error(L, "the pattern is too costly for a subject of %I bytes", static_cast<lua_Integer>(n));
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int RepGuarded(lua_State* L) {
    size_t l = 0, lsep = 0;
    luaL_checklstring(L, 1, &l);
    luaL_checkinteger(L, 2);
    luaL_optlstring(L, 3, "", &lsep);
    // Repeating nothing takes no memory, so only the count would bound the copy loop.
    if (l + lsep == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int MoveGuarded(lua_State* L) {
    lua_Integer f = luaL_checkinteger(L, 2), e = luaL_checkinteger(L, 3);
    if (e >= f && (f < 0 ? e > kMaxMoveElements + f : e - f > kMaxMoveElements))
        return luaL_error(L, "table.move of more than %I elements is refused", kMaxMoveElements);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// Wraps lib[name] in guard, keeping the original as its first upvalue.
void Guard(lua_State* L, int lib, const char* name, lua_CFunction guard, bool plainArg = false) {
    lua_getfield(L, lib, name);
    if (plainArg) lua_pushcfunction(L, guard);  // marks that a 4th "plain" argument exists
    else lua_pushnil(L);
    lua_pushcclosure(L, guard, 2);
    lua_setfield(L, lib, name);
}

// Everything a new state is given, run as a protected call so a failure is an error, not
// an abort.
int OpenSandbox(lua_State* L) {
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_OSLIBNAME, luaopen_os, 0);  // not global: only its clock functions are kept
    int os = lua_gettop(L);
    lua_settop(L, os);
    int math = os - 1, table = os - 2, string = os - 3;
    (void)math;

    for (const char* name : {"dofile", "loadfile", "load", "require", "getmetatable", "setmetatable", "warn"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
    lua_pushcfunction(L, SafePcall);
    lua_setglobal(L, "pcall");
    lua_pushcfunction(L, SafeXpcall);
    lua_setglobal(L, "xpcall");
    lua_pushcfunction(L, Print);
    lua_setglobal(L, "print");

    lua_pushnil(L);
    lua_setfield(L, string, "dump");
    Guard(L, string, "find", PatternGuarded, true);
    Guard(L, string, "match", PatternGuarded);
    Guard(L, string, "gmatch", PatternGuarded);
    Guard(L, string, "gsub", PatternGuarded);
    Guard(L, string, "rep", RepGuarded);
    Guard(L, table, "move", MoveGuarded);

    lua_newtable(L);
    for (const char* name : {"clock", "date", "time", "difftime"}) {
        lua_getfield(L, os, name);
        lua_setfield(L, -2, name);
    }
    lua_setglobal(L, "os");

    lua_detail::OpenBit32(L);
    lua_detail::OpenVectors(L);
    lua_detail::OpenProxies(L);
    lua_settop(L, 0);
    return 0;
}

std::string ErrorText(lua_State* L) {
    const char* m = lua_tostring(L, -1);
    std::string text = m ? m : std::string("an error with no message (") + luaL_typename(L, -1) + ")";
    lua_pop(L, 1);
    return text;
}

// Counts a call into the script: its own budget unless it runs inside another call.
struct ScriptCall {
    Impl& impl;
    explicit ScriptCall(Impl& i) : impl(i) {
        if (impl.depth++ == 0) impl.used = 0;
    }
    ~ScriptCall() { --impl.depth; }
};

}  // namespace

LuaState::LuaState(std::string chunkName, int64_t instructionBudget, size_t memoryCap) : impl_(std::make_unique<Impl>()) {
    impl_->chunk = std::move(chunkName);
    impl_->budget = instructionBudget;
    impl_->cap = memoryCap;
    impl_->L = lua_newstate(Allocate, impl_.get());
    if (!impl_->L) return;
    lua_pushcfunction(impl_->L, OpenSandbox);
    if (lua_pcall(impl_->L, 0, 0, 0) != LUA_OK) {
        lua_close(impl_->L);
        impl_->L = nullptr;
        return;
    }
    lua_sethook(impl_->L, CountInstructions, LUA_MASKCOUNT, kHookEvery);
}

LuaState::~LuaState() {
    if (impl_->L) lua_close(impl_->L);
}

bool LuaState::ok() const { return impl_->L != nullptr; }
bool LuaState::stopped() const { return impl_->stopped; }
size_t LuaState::memoryUsed() const { return impl_->memory; }

bool LuaState::Run(std::string_view source, std::string& error) {
    lua_State* L = impl_->L;
    if (!L || impl_->stopped) {
        error = impl_->chunk + ": the script was stopped before";
        return false;
    }
    std::string chunk = "=" + impl_->chunk;
    int status;
    {
        ScriptCall call(*impl_);
        // "t": text only; precompiled chunks could break the interpreter's own checks.
        status = luaL_loadbufferx(L, source.data(), source.size(), chunk.c_str(), "t");
        if (status == LUA_OK) status = lua_pcall(L, 0, 0, 0);
    }
    if (status != LUA_OK) {
        error = ErrorText(L);
        return false;
    }
    return true;
}

LuaState::CallResult LuaState::CallGlobal(const char* name, std::string& error) {
    lua_State* L = impl_->L;
    if (!L || impl_->stopped) return CallResult::Skipped;
    int type = lua_getglobal(L, name);
    if (type != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return CallResult::Skipped;
    }
    int status;
    {
        ScriptCall call(*impl_);
        status = lua_pcall(L, 0, 0, 0);
    }
    if (status != LUA_OK) {
        error = ErrorText(L);
        return CallResult::Failed;
    }
    return CallResult::Done;
}

void LuaState::SetPrint(std::function<void(const std::string&)> print) { impl_->print = std::move(print); }

void LuaState::SetGlobalProxy(const char* name, LuaProxyKind kind, Object* target) {
    if (!impl_->L) return;
    lua_detail::PushProxy(impl_->L, kind, target);
    lua_setglobal(impl_->L, name);
}

void LuaState::SetGlobalTable(const char* name) {
    if (!impl_->L) return;
    lua_newtable(impl_->L);
    lua_setglobal(impl_->L, name);
}

}  // namespace engine
