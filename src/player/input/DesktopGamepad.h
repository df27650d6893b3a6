// Presents the keyboard and mouse as a gamepad, so a desktop player drives the same input
// layer a phone or a pad does: each physical key presses the gamepad control its key code
// stands for, and the mouse's motion moves the right stick (the look delta). Runs right
// after the devices latch each frame; the input manager installs it when it wakes.
#pragma once
#include "engine/scene/Engine.h"

namespace engine {
class Gamepad;
class InputSystem;
}

namespace game {

class DesktopGamepad : public engine::Module {
public:
    // The id the presented pad carries among the connected gamepads.
    static constexpr int kDeviceId = 0x4B4D;
    // Right-stick travel per pixel of mouse motion in one frame.
    static constexpr float kStickPerPixel = 0.02f;

    static DesktopGamepad& Install() { return engine::Engine::current().GetModule<DesktopGamepad>(); }

    engine::ModuleOrder order() const override { return engine::ModuleOrder::DeviceFeeds; }
    void BeginFrame() override;

    engine::Gamepad* pad() const;

private:
    void LookWithCurrentPad(const engine::InputSystem& input);
    bool padLooked_ = false;  // the current pad's stick wrote the look delta last frame
};

}  // namespace game
