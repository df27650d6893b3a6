// The key codes the game names, as plain numbers: bindings are stored as these integers and
// passed around as such. They are the platform's key numbering.
#pragma once
#include "engine/input/KeyCode.h"

namespace game::key {
// InputManager::Key returns this for an action missing from its table. The constants here take
// their values from the engine's enum, so the two cannot drift apart; changing a number there
// would change the meaning of bindings already stored.
inline constexpr int None = static_cast<int>(engine::KeyCode::None);
inline constexpr int Tab = static_cast<int>(engine::KeyCode::Tab);
inline constexpr int Return = static_cast<int>(engine::KeyCode::Return);
inline constexpr int Escape = static_cast<int>(engine::KeyCode::Escape);
inline constexpr int Space = static_cast<int>(engine::KeyCode::Space);
// DesktopGamepad presses the left, right and down d-pad controls for Alpha1, Alpha2 and Alpha3;
// its table has no entry for the other digits.
inline constexpr int Alpha1 = static_cast<int>(engine::KeyCode::Alpha1);
inline constexpr int Alpha2 = static_cast<int>(engine::KeyCode::Alpha2);
inline constexpr int Alpha3 = static_cast<int>(engine::KeyCode::Alpha3);
inline constexpr int Alpha4 = static_cast<int>(engine::KeyCode::Alpha4);
inline constexpr int Alpha5 = static_cast<int>(engine::KeyCode::Alpha5);
inline constexpr int Alpha8 = static_cast<int>(engine::KeyCode::Alpha8);
// A and D drive the left stick's x axis on the desktop, to -1 and 1, while W and S drive its y
// axis, to 1 and -1.
inline constexpr int A = static_cast<int>(engine::KeyCode::A);
inline constexpr int D = static_cast<int>(engine::KeyCode::D);
inline constexpr int E = static_cast<int>(engine::KeyCode::E);
inline constexpr int F = static_cast<int>(engine::KeyCode::F);
inline constexpr int G = static_cast<int>(engine::KeyCode::G);
inline constexpr int N = static_cast<int>(engine::KeyCode::N);
inline constexpr int Q = static_cast<int>(engine::KeyCode::Q);
inline constexpr int R = static_cast<int>(engine::KeyCode::R);
inline constexpr int S = static_cast<int>(engine::KeyCode::S);
inline constexpr int W = static_cast<int>(engine::KeyCode::W);
inline constexpr int Y = static_cast<int>(engine::KeyCode::Y);
inline constexpr int F10 = static_cast<int>(engine::KeyCode::F10);
// Unlike LeftShift, which presses the pad's west button, this key has no entry in DesktopGamepad's
// table.
inline constexpr int RightShift = static_cast<int>(engine::KeyCode::RightShift);
inline constexpr int LeftShift = static_cast<int>(engine::KeyCode::LeftShift);
inline constexpr int LeftControl = static_cast<int>(engine::KeyCode::LeftControl);
// Mouse buttons share one integer range with the keys, so a binding can hold either kind without a
// separate flag.
inline constexpr int Mouse0 = static_cast<int>(engine::KeyCode::Mouse0);
inline constexpr int Mouse1 = static_cast<int>(engine::KeyCode::Mouse1);
inline constexpr int Mouse2 = static_cast<int>(engine::KeyCode::Mouse2);
inline constexpr int Mouse3 = static_cast<int>(engine::KeyCode::Mouse3);
inline constexpr int Mouse4 = static_cast<int>(engine::KeyCode::Mouse4);
inline constexpr int Mouse5 = static_cast<int>(engine::KeyCode::Mouse5);
inline constexpr int Mouse6 = static_cast<int>(engine::KeyCode::Mouse6);
}  // namespace game::key
