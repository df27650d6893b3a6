// The UI input module of the game's scenes: the pointer-and-keyboard module with a pointer
// that works while the cursor is locked for looking, and gamepad navigation beside the
// keyboard's. Where a touch screen is present it hands over, after its first frame, to the
// gamepad-and-touch module it adds beside itself.
#pragma once
#include "engine/ui/InputModules.h"

namespace game {

class FirstPersonInputModule : public engine::PointerKeyboardInputModule {
public:
    engine::Ref<engine::GamepadTouchInputModule> a;

    void Awake() override;
    void Update() override;
    void Process() override;

    static void Describe(engine::Schema<FirstPersonInputModule>& s);

protected:
    engine::PointerEventData& GetMousePointerEventData(int id) override;
    void ProcessMove(engine::PointerEventData& e) override;
    void ProcessDrag(engine::PointerEventData& e) override;

private:
    bool firstFrameDone_ = false;
};

}  // namespace game
