// Two- and three-component vectors for scripts: values with x, y, z, magnitude, normalized
// and their arithmetic, made by the Vector2 and Vector3 constructors. Opened into every
// sandboxed state by LuaState; the proxies read and write transforms with them.
#include <cmath>
#include <cstring>
#include <string>
#include "engine/lua/LuaInternal.h"

// Lua reports errors by longjmp, which skips C++ destructors: no function here that can
// raise a Lua error holds an object with a destructor across the raising call.

namespace engine::lua_detail {

namespace {

// Gives scripts a vector value with two or three components, stored as a userdata under one
// metatable for both sizes. Constructors, arithmetic and the conversion from the engine's Vector3
// all create values through PushVec, which relies on OpenVectors having made the metatable in that
// state. The metamethods read operands with TestVec when another type is allowed and with CheckVec
// when it is an error. Numbers stay in Lua's own precision until ToVector3 checks them and narrows
// them to float.
const char* const kVectorMeta = "brim.Vector";
std::string vector2Name = "Vector2", vector3Name = "Vector3";

// n is 2 or 3. With n 2 the third slot is kept at 0, so sums, lengths and comparisons can run over
// all three slots without asking for the size.
struct Vec {
    int n;
    lua_Number v[3];
};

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


}  // namespace

void PushVector3(lua_State* L, Vector3 p) { PushVec(L, 3, p.x, p.y, p.z); }

Vector3 ToVector3(lua_State* L, int i) {
    Vec* v = CheckVec(L, i);
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(v->v[k]) || std::fabs(v->v[k]) > 3.0e38) luaL_argerror(L, i, "the vector is not finite");
    return Vector3(static_cast<float>(v->v[0]), static_cast<float>(v->v[1]), static_cast<float>(v->v[2]));
}

namespace {

int NewVector2(lua_State* L) {
    PushVec(L, 2, luaL_optnumber(L, 1, 0), luaL_optnumber(L, 2, 0), 0);
    return 1;
}
int NewVector3(lua_State* L) {
    PushVec(L, 3, luaL_optnumber(L, 1, 0), luaL_optnumber(L, 2, 0), luaL_optnumber(L, 3, 0));
    return 1;
}

// Slot of a one-letter key, or -1. The size counts: "z" is 2 for a vector of three but -1 for a
// vector of two.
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
        // Very short vectors normalize to zero, which avoids dividing by a length of 0. For (3, 4)
        // the length is 5 and the result (0.6, 0.8).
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
    // Changes the vector in place, so each variable that holds the same userdata sees it. Infinite
    // or NaN values are stored here and refused only by ToVector3.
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
    // Lua calls the metamethod when either operand is a vector, so v * 2 has it at index 1 and 2 *
    // v at index 2; ni is the index of the other operand.
    Vec* v = a ? a : b;
    int ni = a ? 2 : 1;
    if (!v || (a && b) || !lua_isnumber(L, ni)) return luaL_error(L, "a vector is multiplied or divided by a number");
    if (op == '/' && !a) return luaL_error(L, "a number cannot be divided by a vector");
    lua_Number f = lua_tonumber(L, ni);
    // Dividing by 0 raises no error: (1, 0, 0) / 0 becomes infinity and two NaN.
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
// Equal means the same size and a distance under 1e-5, so (1, 0) equals (1.000001, 0) but never
// (1, 0, 0). Such equality does not chain: a == b and b == c do not give a == c.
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
    // Lua's own %f takes a lua_Number and writes it as tostring does, so this gives "(1.0, 2.0)".
    if (v->n == 2) lua_pushfstring(L, "(%f, %f)", v->v[0], v->v[1]);
    else lua_pushfstring(L, "(%f, %f, %f)", v->v[0], v->v[1], v->v[2]);
    return 1;
}

}  // namespace

void OpenVectors(lua_State* L) {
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
    // The name is read once, here: RegisterVectors has to run before a state is made, and a later
    // call leaves the globals of existing states alone.
    lua_setglobal(L, vector2Name.c_str());
    lua_pushcfunction(L, NewVector3);
    lua_setglobal(L, vector3Name.c_str());
}

}  // namespace engine::lua_detail

namespace engine {

void LuaState::RegisterVectors(const std::string& vector2, const std::string& vector3) {
    lua_detail::vector2Name = vector2;
    lua_detail::vector3Name = vector3;
}

}  // namespace engine
