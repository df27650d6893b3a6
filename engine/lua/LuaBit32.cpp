// bit32 for scripts: whole numbers as 32 unsigned bits, the library Lua 5.2 had. Opened
// into every sandboxed state by LuaState.
#include <cstdint>
#include "engine/lua/LuaInternal.h"

// Lua reports errors by longjmp, which skips C++ destructors: no function here that can
// raise a Lua error holds an object with a destructor across the raising call.

namespace engine::lua_detail {

namespace {

// Gives scripts a bit32 table whose functions take integers, work on their low 32 bits and return
// either a boolean or a number from 0 to 4294967295. Arguments come in through Bits, which wraps
// instead of refusing (-1 becomes 0xFFFFFFFF), and numbers go out through PushBits, which widens
// them without a sign. Shift, Rotate and Mask treat the edge counts apart, since C++ leaves a
// shift of a 32-bit value by 32 undefined.
uint32_t Bits(lua_State* L, int i) { return static_cast<uint32_t>(luaL_checkinteger(L, i)); }
int PushBits(lua_State* L, uint32_t v) {
    lua_pushinteger(L, static_cast<lua_Integer>(v));
    return 1;
}
int BitAnd(lua_State* L) {
    // All ones is the neutral start for "and", so band() with no arguments gives 4294967295.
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
    // BitAnd leaves its result on top of the stack, hence index -1; only the boolean pushed after
    // it is returned.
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
    // A negative value fills with ones: invert, shift, invert back. 0x80000000 by 4 goes through
    // 0x7FFFFFFF and 0x07FFFFFF to 0xF8000000.
    return PushBits(L, n >= 32 ? ~0u : ~((~x) >> n));
}
int Rotate(lua_State* L, bool left) {
    uint32_t x = Bits(L, 1);
    // The mask wraps negative counts too: -1 becomes 31, so a left rotate by -1 is a right rotate
    // by 1.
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
    // Clears the field in x, then puts in the low bits of v; masking v keeps its higher bits out
    // of the neighbours. With x 0xFF, v 5, field 4 and width 4 the result is 0x5F.
    return PushBits(L, (x & ~(m << field)) | ((v & m) << field));
}
const luaL_Reg kBit32[] = {{"band", BitAnd},       {"bor", BitOr},          {"bxor", BitXor},
                           {"btest", BitTest},     {"bnot", BitNot},        {"lshift", BitLshift},
                           {"rshift", BitRshift},  {"arshift", BitArshift}, {"lrotate", BitLrotate},
                           {"rrotate", BitRrotate}, {"extract", BitExtract}, {"replace", BitReplace},
                           {nullptr, nullptr}};

}  // namespace

void OpenBit32(lua_State* L) {
    luaL_newlib(L, kBit32);
    lua_setglobal(L, "bit32");
}

}  // namespace engine::lua_detail
