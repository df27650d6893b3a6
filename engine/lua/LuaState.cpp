#include "engine/lua/LuaState.h"

#include <lua.hpp>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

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

struct ProxyName {
    std::string typeName;
    std::string selfField;
};
std::array<ProxyName, static_cast<size_t>(LuaProxyKind::Count)> proxyNames = {{
    {"GameObject", "gameObjectProxy"},
    {"Transform", "transformProxy"},
    {"Behaviour", "behaviourProxy"},
    {"Component", "componentProxy"},
}};
std::string vector2Name = "Vector2", vector3Name = "Vector3";

const char* const kProxyMeta[] = {"brim.GameObject", "brim.Transform", "brim.Behaviour", "brim.Component"};
const char* const kVectorMeta = "brim.Vector";

struct Box {
    LuaProxyKind kind;
    Ref<Object> ref;
};

struct Vec {
    int n;
    lua_Number v[3];
};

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

// --- bit32: whole numbers as 32 unsigned bits.
uint32_t Bits(lua_State* L, int i) { return static_cast<uint32_t>(luaL_checkinteger(L, i)); }
int PushBits(lua_State* L, uint32_t v) {
    lua_pushinteger(L, static_cast<lua_Integer>(v));
    return 1;
}
int BitAnd(lua_State* L) {
    uint32_t r = ~0u;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) r &= Bits(L, i);
    return PushBits(L, r);
}
int BitOr(lua_State* L) {
    uint32_t r = 0;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) r |= Bits(L, i);
    return PushBits(L, r);
}
int BitXor(lua_State* L) {
    uint32_t r = 0;
    for (int i = 1, n = lua_gettop(L); i <= n; ++i) r ^= Bits(L, i);
    return PushBits(L, r);
}
int BitTest(lua_State* L) {
    BitAnd(L);
    lua_pushboolean(L, lua_tointeger(L, -1) != 0);
    return 1;
}
int BitNot(lua_State* L) { return PushBits(L, ~Bits(L, 1)); }
uint32_t Shift(uint32_t x, lua_Integer n) {
    if (n <= -32 || n >= 32) return 0;
    return n >= 0 ? x << n : x >> -n;
}
int BitLshift(lua_State* L) { return PushBits(L, Shift(Bits(L, 1), luaL_checkinteger(L, 2))); }
int BitRshift(lua_State* L) { return PushBits(L, Shift(Bits(L, 1), -luaL_checkinteger(L, 2))); }
int BitArshift(lua_State* L) {
    uint32_t x = Bits(L, 1);
    lua_Integer n = luaL_checkinteger(L, 2);
    if (n < 0 || !(x & 0x80000000u)) return PushBits(L, Shift(x, -n));
    return PushBits(L, n >= 32 ? ~0u : ~((~x) >> n));
}
int Rotate(lua_State* L, bool left) {
    uint32_t x = Bits(L, 1);
    lua_Integer n = luaL_checkinteger(L, 2) & 31;
    if (!left) n = (32 - n) & 31;
    return PushBits(L, n == 0 ? x : (x << n) | (x >> (32 - n)));
}
int BitLrotate(lua_State* L) { return Rotate(L, true); }
int BitRrotate(lua_State* L) { return Rotate(L, false); }
void FieldArgs(lua_State* L, int fi, lua_Integer& field, lua_Integer& width) {
    field = luaL_checkinteger(L, fi);
    width = luaL_optinteger(L, fi + 1, 1);
    luaL_argcheck(L, field >= 0 && field < 32, fi, "field cannot be negative or past bit 31");
    luaL_argcheck(L, width > 0 && field + width <= 32, fi + 1, "width must be positive and the field within 32 bits");
}
uint32_t Mask(lua_Integer width) { return width >= 32 ? ~0u : ((1u << width) - 1); }
int BitExtract(lua_State* L) {
    uint32_t x = Bits(L, 1);
    lua_Integer field, width;
    FieldArgs(L, 2, field, width);
    return PushBits(L, (x >> field) & Mask(width));
}
int BitReplace(lua_State* L) {
    uint32_t x = Bits(L, 1), v = Bits(L, 2);
    lua_Integer field, width;
    FieldArgs(L, 3, field, width);
    uint32_t m = Mask(width);
    return PushBits(L, (x & ~(m << field)) | ((v & m) << field));
}
const luaL_Reg kBit32[] = {{"band", BitAnd},       {"bor", BitOr},          {"bxor", BitXor},
                           {"btest", BitTest},     {"bnot", BitNot},        {"lshift", BitLshift},
                           {"rshift", BitRshift},  {"arshift", BitArshift}, {"lrotate", BitLrotate},
                           {"rrotate", BitRrotate}, {"extract", BitExtract}, {"replace", BitReplace},
                           {nullptr, nullptr}};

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

// --- vectors
Vec* TestVec(lua_State* L, int i) { return static_cast<Vec*>(luaL_testudata(L, i, kVectorMeta)); }
Vec* CheckVec(lua_State* L, int i) { return static_cast<Vec*>(luaL_checkudata(L, i, kVectorMeta)); }

Vec* PushVec(lua_State* L, int n, lua_Number x, lua_Number y, lua_Number z) {
    auto* v = static_cast<Vec*>(lua_newuserdatauv(L, sizeof(Vec), 0));
    v->n = n;
    v->v[0] = x;
    v->v[1] = y;
    v->v[2] = n == 3 ? z : 0;
    luaL_setmetatable(L, kVectorMeta);
    return v;
}
void PushVector3(lua_State* L, Vector3 p) { PushVec(L, 3, p.x, p.y, p.z); }

Vector3 ToVector3(lua_State* L, int i) {
    Vec* v = CheckVec(L, i);
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(v->v[k]) || std::fabs(v->v[k]) > 3.0e38) luaL_argerror(L, i, "the vector is not finite");
    return Vector3(static_cast<float>(v->v[0]), static_cast<float>(v->v[1]), static_cast<float>(v->v[2]));
}

int NewVector2(lua_State* L) {
    PushVec(L, 2, luaL_optnumber(L, 1, 0), luaL_optnumber(L, 2, 0), 0);
    return 1;
}
int NewVector3(lua_State* L) {
    PushVec(L, 3, luaL_optnumber(L, 1, 0), luaL_optnumber(L, 2, 0), luaL_optnumber(L, 3, 0));
    return 1;
}

int Component(const char* key, int n) {
    if (key[0] == '\0' || key[1] != '\0') return -1;
    int k = key[0] == 'x' ? 0 : key[0] == 'y' ? 1 : key[0] == 'z' ? 2 : -1;
    return k < n ? k : -1;
}

int VecIndex(lua_State* L) {
    Vec* v = CheckVec(L, 1);
    const char* key = luaL_checkstring(L, 2);
    if (int k = Component(key, v->n); k >= 0) {
        lua_pushnumber(L, v->v[k]);
        return 1;
    }
    lua_Number sq = v->v[0] * v->v[0] + v->v[1] * v->v[1] + v->v[2] * v->v[2];
    if (std::strcmp(key, "sqrMagnitude") == 0) lua_pushnumber(L, sq);
    else if (std::strcmp(key, "magnitude") == 0) lua_pushnumber(L, std::sqrt(sq));
    else if (std::strcmp(key, "normalized") == 0) {
        lua_Number len = std::sqrt(sq);
        if (len > 1e-5) PushVec(L, v->n, v->v[0] / len, v->v[1] / len, v->v[2] / len);
        else PushVec(L, v->n, 0, 0, 0);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

int VecNewIndex(lua_State* L) {
    Vec* v = CheckVec(L, 1);
    int k = Component(luaL_checkstring(L, 2), v->n);
    if (k < 0) return luaL_error(L, "a vector has no field %s", lua_tostring(L, 2));
    v->v[k] = luaL_checknumber(L, 3);
    return 0;
}

int VecArith(lua_State* L, char op) {
    Vec* a = TestVec(L, 1);
    Vec* b = TestVec(L, 2);
    if (op == '+' || op == '-') {
        if (!a || !b || a->n != b->n) return luaL_error(L, "vectors of the same size are added and subtracted");
        lua_Number s = op == '+' ? 1 : -1;
        PushVec(L, a->n, a->v[0] + s * b->v[0], a->v[1] + s * b->v[1], a->v[2] + s * b->v[2]);
        return 1;
    }
    Vec* v = a ? a : b;
    int ni = a ? 2 : 1;
    if (!v || (a && b) || !lua_isnumber(L, ni)) return luaL_error(L, "a vector is multiplied or divided by a number");
    if (op == '/' && !a) return luaL_error(L, "a number cannot be divided by a vector");
    lua_Number f = lua_tonumber(L, ni);
    if (op == '/') f = 1 / f;
    PushVec(L, v->n, v->v[0] * f, v->v[1] * f, v->v[2] * f);
    return 1;
}
int VecAdd(lua_State* L) { return VecArith(L, '+'); }
int VecSub(lua_State* L) { return VecArith(L, '-'); }
int VecMul(lua_State* L) { return VecArith(L, '*'); }
int VecDiv(lua_State* L) { return VecArith(L, '/'); }
int VecUnm(lua_State* L) {
    Vec* v = CheckVec(L, 1);
    PushVec(L, v->n, -v->v[0], -v->v[1], -v->v[2]);
    return 1;
}
int VecEq(lua_State* L) {
    Vec* a = TestVec(L, 1);
    Vec* b = TestVec(L, 2);
    bool eq = a && b && a->n == b->n;
    if (eq) {
        lua_Number d = 0;
        for (int k = 0; k < 3; ++k) d += (a->v[k] - b->v[k]) * (a->v[k] - b->v[k]);
        eq = std::sqrt(d) < 1e-5;  // the game's vector equality
    }
    lua_pushboolean(L, eq);
    return 1;
}
int VecToString(lua_State* L) {
    Vec* v = CheckVec(L, 1);
    if (v->n == 2) lua_pushfstring(L, "(%f, %f)", v->v[0], v->v[1]);
    else lua_pushfstring(L, "(%f, %f, %f)", v->v[0], v->v[1], v->v[2]);
    return 1;
}

// --- proxies
Box* TestBox(lua_State* L, int i, LuaProxyKind kind) {
    return static_cast<Box*>(luaL_testudata(L, i, kProxyMeta[static_cast<int>(kind)]));
}
Box* AnyBox(lua_State* L, int i) {
    for (int k = 0; k < static_cast<int>(LuaProxyKind::Count); ++k)
        if (Box* b = TestBox(L, i, static_cast<LuaProxyKind>(k))) return b;
    return nullptr;
}
const char* TypeNameOf(LuaProxyKind kind) { return proxyNames[static_cast<size_t>(kind)].typeName.c_str(); }

// The live object behind a proxy, or a script error naming what is gone.
Object* Live(lua_State* L, int i, LuaProxyKind kind) {
    Box* b = TestBox(L, i, kind);
    if (!b) {
        luaL_error(L, "expected a %s", TypeNameOf(kind));
        return nullptr;
    }
    Object* o = b->ref.get();
    if (!o) luaL_error(L, "the %s no longer exists", TypeNameOf(kind));
    return o;
}

void PushProxy(lua_State* L, LuaProxyKind kind, Object* target) {
    if (!target) {
        lua_pushnil(L);
        return;
    }
    auto* b = static_cast<Box*>(lua_newuserdatauv(L, sizeof(Box), 0));
    b->kind = kind;
    new (&b->ref) Ref<Object>();
    luaL_setmetatable(L, kProxyMeta[static_cast<int>(kind)]);
    b->ref = Ref<Object>(target);
}

void PushComponent(lua_State* L, engine::Component* c) {
    if (dynamic_cast<Transform*>(c)) PushProxy(L, LuaProxyKind::Transform, c);
    else if (dynamic_cast<Behaviour*>(c)) PushProxy(L, LuaProxyKind::Behaviour, c);
    else PushProxy(L, LuaProxyKind::Component, c);
}

int ProxyGc(lua_State* L) {
    if (Box* b = AnyBox(L, 1)) b->ref.~Ref<Object>();
    return 0;
}
int ProxyEq(lua_State* L) {
    Box* a = AnyBox(L, 1);
    Box* b = AnyBox(L, 2);
    lua_pushboolean(L, a && b && a->ref.raw() == b->ref.raw());
    return 1;
}
int ProxyToString(lua_State* L) {
    Box* b = AnyBox(L, 1);
    Object* o = b ? b->ref.get() : nullptr;
    if (!b) lua_pushliteral(L, "?");
    else if (!o) lua_pushfstring(L, "%s (gone)", TypeNameOf(b->kind));
    else lua_pushfstring(L, "%s \"%s\"", TypeNameOf(b->kind), o->name().c_str());
    return 1;
}

int GoSetActive(lua_State* L) {
    auto* go = static_cast<GameObject*>(Live(L, 1, LuaProxyKind::GameObject));
    go->SetActive(lua_toboolean(L, 2));
    return 0;
}
int GoGetComponent(lua_State* L) {
    auto* go = static_cast<GameObject*>(Live(L, 1, LuaProxyKind::GameObject));
    size_t len = 0;
    const char* type = luaL_checklstring(L, 2, &len);
    PushComponent(L, go->GetComponent(std::string_view(type, len)));
    return 1;
}
int TrTranslate(lua_State* L) {
    auto* t = static_cast<Transform*>(Live(L, 1, LuaProxyKind::Transform));
    t->Translate(ToVector3(L, 2), lua_toboolean(L, 3) ? Space::World : Space::Self);
    return 0;
}
int TrRotate(lua_State* L) {
    auto* t = static_cast<Transform*>(Live(L, 1, LuaProxyKind::Transform));
    t->Rotate(ToVector3(L, 2), lua_toboolean(L, 3) ? Space::World : Space::Self);
    return 0;
}
int TrGetChild(lua_State* L) {
    auto* t = static_cast<Transform*>(Live(L, 1, LuaProxyKind::Transform));
    lua_Integer i = luaL_checkinteger(L, 2);
    PushProxy(L, LuaProxyKind::Transform, i >= 0 && i < t->childCount() ? t->GetChild(static_cast<int>(i)) : nullptr);
    return 1;
}
int TrFind(lua_State* L) {
    auto* t = static_cast<Transform*>(Live(L, 1, LuaProxyKind::Transform));
    size_t len = 0;
    const char* path = luaL_checklstring(L, 2, &len);
    PushProxy(L, LuaProxyKind::Transform, t->Find(std::string_view(path, len)));
    return 1;
}

bool Is(const char* key, const char* name) { return std::strcmp(key, name) == 0; }

// Members every component proxy shares; true when key was one of them.
bool ComponentMember(lua_State* L, engine::Component* c, const char* key) {
    if (Is(key, "gameObject")) PushProxy(L, LuaProxyKind::GameObject, c->gameObject());
    else if (Is(key, "transform")) PushProxy(L, LuaProxyKind::Transform, c->gameObject()->transform());
    else if (Is(key, "name")) lua_pushstring(L, c->gameObject()->name().c_str());
    else return false;
    return true;
}

int ProxyIndex(lua_State* L) {
    Box* b = AnyBox(L, 1);
    const char* key = luaL_checkstring(L, 2);
    if (!b) return 0;
    Object* o = Live(L, 1, b->kind);
    if (Is(key, proxyNames[static_cast<size_t>(b->kind)].selfField.c_str())) {
        lua_pushvalue(L, 1);
        return 1;
    }
    switch (b->kind) {
        case LuaProxyKind::GameObject: {
            auto* go = static_cast<GameObject*>(o);
            if (Is(key, "name")) lua_pushstring(L, go->name().c_str());
            else if (Is(key, "tag")) lua_pushstring(L, go->tag().c_str());
            else if (Is(key, "activeSelf")) lua_pushboolean(L, go->activeSelf());
            else if (Is(key, "activeInHierarchy")) lua_pushboolean(L, go->activeInHierarchy());
            else if (Is(key, "transform")) PushProxy(L, LuaProxyKind::Transform, go->transform());
            else if (Is(key, "SetActive")) lua_pushcfunction(L, GoSetActive);
            else if (Is(key, "GetComponent")) lua_pushcfunction(L, GoGetComponent);
            else lua_pushnil(L);
            return 1;
        }
        case LuaProxyKind::Transform: {
            auto* t = static_cast<Transform*>(o);
            if (Is(key, "position")) PushVector3(L, t->position());
            else if (Is(key, "localPosition")) PushVector3(L, t->localPosition());
            else if (Is(key, "eulerAngles")) PushVector3(L, t->eulerAngles());
            else if (Is(key, "localEulerAngles")) PushVector3(L, t->localEulerAngles());
            else if (Is(key, "localScale")) PushVector3(L, t->localScale());
            else if (Is(key, "forward")) PushVector3(L, t->forward());
            else if (Is(key, "parent")) PushProxy(L, LuaProxyKind::Transform, t->parent());
            else if (Is(key, "childCount")) lua_pushinteger(L, t->childCount());
            else if (Is(key, "Translate")) lua_pushcfunction(L, TrTranslate);
            else if (Is(key, "Rotate")) lua_pushcfunction(L, TrRotate);
            else if (Is(key, "GetChild")) lua_pushcfunction(L, TrGetChild);
            else if (Is(key, "Find")) lua_pushcfunction(L, TrFind);
            else if (!ComponentMember(L, t, key)) lua_pushnil(L);
            return 1;
        }
        case LuaProxyKind::Behaviour: {
            auto* be = static_cast<Behaviour*>(o);
            if (Is(key, "enabled")) lua_pushboolean(L, be->enabled());
            else if (Is(key, "isActiveAndEnabled")) lua_pushboolean(L, be->isActiveAndEnabled());
            else if (!ComponentMember(L, be, key)) lua_pushnil(L);
            return 1;
        }
        default:
            if (!ComponentMember(L, static_cast<engine::Component*>(o), key)) lua_pushnil(L);
            return 1;
    }
}

int ProxyNewIndex(lua_State* L) {
    Box* b = AnyBox(L, 1);
    const char* key = luaL_checkstring(L, 2);
    if (!b) return 0;
    Object* o = Live(L, 1, b->kind);
    if (b->kind == LuaProxyKind::GameObject && Is(key, "name")) {
        size_t len = 0;
        const char* s = luaL_checklstring(L, 3, &len);
        static_cast<GameObject*>(o)->SetName(std::string(s, len));
        return 0;
    }
    if (b->kind == LuaProxyKind::Behaviour && Is(key, "enabled")) {
        static_cast<Behaviour*>(o)->SetEnabled(lua_toboolean(L, 3));
        return 0;
    }
    if (b->kind == LuaProxyKind::Transform) {
        auto* t = static_cast<Transform*>(o);
        if (Is(key, "position")) return t->SetPosition(ToVector3(L, 3)), 0;
        if (Is(key, "localPosition")) return t->SetLocalPosition(ToVector3(L, 3)), 0;
        if (Is(key, "eulerAngles")) return t->SetEulerAngles(ToVector3(L, 3)), 0;
        if (Is(key, "localEulerAngles")) return t->SetLocalEulerAngles(ToVector3(L, 3)), 0;
        if (Is(key, "localScale")) return t->SetLocalScale(ToVector3(L, 3)), 0;
    }
    return luaL_error(L, "%s.%s cannot be set", TypeNameOf(b->kind), key);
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

    luaL_newlib(L, kBit32);
    lua_setglobal(L, "bit32");

    luaL_newmetatable(L, kVectorMeta);
    const luaL_Reg vecMeta[] = {{"__index", VecIndex}, {"__newindex", VecNewIndex}, {"__add", VecAdd},
                                {"__sub", VecSub},     {"__mul", VecMul},           {"__div", VecDiv},
                                {"__unm", VecUnm},     {"__eq", VecEq},             {"__tostring", VecToString},
                                {nullptr, nullptr}};
    luaL_setfuncs(L, vecMeta, 0);
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pop(L, 1);
    lua_pushcfunction(L, NewVector2);
    lua_setglobal(L, vector2Name.c_str());
    lua_pushcfunction(L, NewVector3);
    lua_setglobal(L, vector3Name.c_str());

    const luaL_Reg proxyMeta[] = {{"__index", ProxyIndex}, {"__newindex", ProxyNewIndex}, {"__gc", ProxyGc},
                                  {"__eq", ProxyEq},       {"__tostring", ProxyToString}, {nullptr, nullptr}};
    for (const char* meta : kProxyMeta) {
        luaL_newmetatable(L, meta);
        luaL_setfuncs(L, proxyMeta, 0);
        lua_pushboolean(L, 0);
        lua_setfield(L, -2, "__metatable");
        lua_pop(L, 1);
    }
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
    PushProxy(impl_->L, kind, target);
    lua_setglobal(impl_->L, name);
}

void LuaState::SetGlobalTable(const char* name) {
    if (!impl_->L) return;
    lua_newtable(impl_->L);
    lua_setglobal(impl_->L, name);
}

void LuaState::RegisterProxy(LuaProxyKind kind, const std::string& typeName, const std::string& selfField) {
    if (kind == LuaProxyKind::Count) return;
    proxyNames[static_cast<size_t>(kind)] = {typeName, selfField};
}

void LuaState::RegisterVectors(const std::string& vector2, const std::string& vector3) {
    vector2Name = vector2;
    vector3Name = vector3;
}

}  // namespace engine
