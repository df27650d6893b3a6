// The input system: owns the connected devices and latches their state at the start of
// every frame, before anything reads them. Feeds (SDL events, a scripted file, tests) reach
// the devices through it; a device removed by a feed goes at the next latch, so pointers
// handed out stay good for the rest of the frame.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/input/Devices.h"
#include "engine/scene/Engine.h"

namespace engine {

class ScriptedInput;

class InputSystem : public Module {
public:
    InputSystem();
    ~InputSystem() override;

    // The system of the running engine, made on first use.
    static InputSystem& Get() { return Engine::current().GetModule<InputSystem>(); }
    // Null when no engine runs or nothing has used input yet.
    static InputSystem* Find();

    ModuleOrder order() const override { return ModuleOrder::Input; }
    void BeginFrame() override;

    Keyboard* keyboard() const { return keyboard_.get(); }
    Mouse* mouse() const { return mouse_.get(); }
    Touchscreen* touchscreen() const { return touchscreen_.get(); }
    Gamepad* currentGamepad() const { return currentGamepad_; }
    // Makes a connected pad the current one at once, without waiting for the next latch to
    // notice it was used; ignored for a pad this system does not own.
    void SetCurrentGamepad(Gamepad* pad);
    std::vector<Gamepad*> gamepads() const;
    Gamepad* FindGamepad(int deviceId) const;

    Keyboard& ConnectKeyboard();
    Mouse& ConnectMouse();
    Touchscreen& ConnectTouchscreen();
    Gamepad& ConnectGamepad(int deviceId = -1, const std::string& name = "Gamepad");
    void DisconnectKeyboard();
    void DisconnectMouse();
    void DisconnectTouchscreen();
    void DisconnectGamepad(Gamepad* pad);

    // Plays a scripted feed from the next frame on: the file's frame 1 is that frame.
    // False (with the error logged) when the file cannot be read or is malformed.
    bool LoadScript(const std::string& path);
    bool SetScriptText(const std::string& json, const std::string& sourceName = "script");
    const ScriptedInput* script() const { return script_.get(); }

    // Frames latched since the script was attached.
    int scriptFrame() const { return scriptFrame_; }

private:
    void Latch();
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Mouse> mouse_;
    std::unique_ptr<Touchscreen> touchscreen_;
    std::vector<std::unique_ptr<Gamepad>> gamepads_;
    Gamepad* currentGamepad_ = nullptr;
    // Removed devices wait here until the next latch.
    std::vector<std::unique_ptr<InputDevice>> retired_;
    std::unique_ptr<ScriptedInput> script_;
    int scriptFrame_ = 0;
};

}  // namespace engine
