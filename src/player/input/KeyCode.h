// The key codes the game names, in the platform's key numbering. Bindings store these
// numbers, so they never change.
#pragma once

namespace game::key {
inline constexpr int None = 0;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int Alpha1 = 49;
inline constexpr int Alpha2 = 50;
inline constexpr int Alpha3 = 51;
inline constexpr int Alpha4 = 52;
inline constexpr int Alpha5 = 53;
inline constexpr int Alpha8 = 56;
inline constexpr int A = 97;
inline constexpr int D = 100;
inline constexpr int E = 101;
inline constexpr int F = 102;
inline constexpr int G = 103;
inline constexpr int N = 110;
inline constexpr int Q = 113;
inline constexpr int R = 114;
inline constexpr int S = 115;
inline constexpr int W = 119;
inline constexpr int Y = 121;
inline constexpr int F10 = 291;
inline constexpr int RightShift = 303;
inline constexpr int LeftShift = 304;
inline constexpr int LeftControl = 306;
inline constexpr int Mouse0 = 323;
inline constexpr int Mouse1 = 324;
inline constexpr int Mouse2 = 325;
inline constexpr int Mouse3 = 326;
inline constexpr int Mouse4 = 327;
inline constexpr int Mouse5 = 328;
inline constexpr int Mouse6 = 329;
}  // namespace game::key
