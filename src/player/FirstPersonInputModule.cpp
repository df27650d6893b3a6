// The game's UI input module and its hand-over to touch.
#include "player/FirstPersonInputModule.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Schema.h"

namespace game {

namespace {
// Runs op with the UI's view of the cursor unlocked, then puts the lock state back: the menus
// over a level are pointed at while the cursor stays held for looking.
template <class F>
void Unlocked(engine::UiInput& in, F&& op) {
    const bool locked = in.cursorLocked;
    in.cursorLocked = false;
    op();
    in.cursorLocked = locked;
}
}  // namespace

void FirstPersonInputModule::Awake() {
    engine::PointerKeyboardInputModule::Awake();
    if (!a) a = gameObject()->AddComponent<engine::GamepadTouchInputModule>();
    if (a) a->SetEnabled(false);
}

void FirstPersonInputModule::Update() {
    if (firstFrameDone_) return;
    firstFrameDone_ = true;
    if (!engine::InputSystem::Get().touchscreen() || !a) return;
    a->SetEnabled(true);
    SetEnabled(false);
}

void FirstPersonInputModule::Process() {
    engine::UiInput& in = input();
    // The keyboard's arrows, Enter and Escape, or else the gamepad's stick, south and east.
    const bool keys = in.keyboardMove.sqrMagnitude() > 0 || in.keyboardSubmit || in.keyboardCancel;
    if (keys) ProcessNavigation(in.keyboardMove, in.keyboardSubmit, in.keyboardCancel);
    else ProcessNavigation(in.gamepadMove, in.gamepadSubmit, in.gamepadCancel);
    ProcessMouse();
}

engine::PointerEventData& FirstPersonInputModule::GetMousePointerEventData(int id) {
    engine::PointerEventData* out = nullptr;
    Unlocked(input(), [&] { out = &engine::PointerKeyboardInputModule::GetMousePointerEventData(id); });
    return *out;
}

void FirstPersonInputModule::ProcessMove(engine::PointerEventData& e) {
    Unlocked(input(), [&] { engine::PointerKeyboardInputModule::ProcessMove(e); });
}

void FirstPersonInputModule::ProcessDrag(engine::PointerEventData& e) {
    Unlocked(input(), [&] { engine::PointerKeyboardInputModule::ProcessDrag(e); });
}

void FirstPersonInputModule::Describe(engine::Schema<FirstPersonInputModule>& s) { (void)s; }

ENGINE_REGISTER(FirstPersonInputModule);

}  // namespace game
