/*
 * Owns the input devices and runs the per-frame step that makes their state readable. BeginFrame
 * first destroys devices removed earlier, then lets an attached script feed its input, then
 * latches every connected device. Connecting is repeatable for the single devices, while
 * disconnecting moves a device to the retired list, so lookups stop finding it at once but old
 * pointers hold until the next BeginFrame.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

// Constructor and destructor are defined here because the header only declares ScriptedInput, and
// unique_ptr needs the full type to destroy it.
InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Find() {
    Engine* e = Engine::instance();
    return e ? e->FindModule<InputSystem>() : nullptr;
}

void InputSystem::BeginFrame() {
    retired_.clear();
    if (script_) {
        // Counted up before it is applied, so a script's first frame is 1. Applying it ahead of
        // Latch makes its input visible in this same frame.
        ++scriptFrame_;
        script_->Apply(*this, scriptFrame_);
    }
    Latch();
}

void InputSystem::Latch() {
    if (keyboard_) keyboard_->Latch();
    if (mouse_) mouse_->Latch();
    if (touchscreen_) touchscreen_->Latch();
    // If several pads were used since the last latch, the one latest in the list wins.
    for (auto& g : gamepads_) {
        // The pad that was touched last becomes current, as a player picking one up expects.
        if (g->usedSinceLatch) currentGamepad_ = g.get();
        g->Latch();
    }
    for (InputDevice* d : std::initializer_list<InputDevice*>{keyboard_.get(), mouse_.get(), touchscreen_.get()})
        if (d) d->usedSinceLatch = false;
    for (auto& g : gamepads_) g->usedSinceLatch = false;
}

std::vector<Gamepad*> InputSystem::gamepads() const {
    std::vector<Gamepad*> out;
    for (auto& g : gamepads_) out.push_back(g.get());
    return out;
}

Gamepad* InputSystem::FindGamepad(int deviceId) const {
    for (auto& g : gamepads_)
        if (g->deviceId == deviceId) return g.get();
    return nullptr;
}

Keyboard& InputSystem::ConnectKeyboard() {
    if (!keyboard_) {
        keyboard_ = std::make_unique<Keyboard>();
        keyboard_->name = "Keyboard";
    }
    return *keyboard_;
}

Mouse& InputSystem::ConnectMouse() {
    if (!mouse_) {
        mouse_ = std::make_unique<Mouse>();
        mouse_->name = "Mouse";
    }
    return *mouse_;
}

Touchscreen& InputSystem::ConnectTouchscreen() {
    if (!touchscreen_) {
        touchscreen_ = std::make_unique<Touchscreen>();
        touchscreen_->name = "Touchscreen";
    }
    return *touchscreen_;
}

Gamepad& InputSystem::ConnectGamepad(int deviceId, const std::string& name) {
    // A negative id is never looked up, so each such call adds another pad. A known id returns the
    // existing pad, with its name and the current pad unchanged.
    if (deviceId >= 0)
        if (Gamepad* g = FindGamepad(deviceId)) return *g;
    auto g = std::make_unique<Gamepad>();
    g->deviceId = deviceId;
    g->name = name;
    Gamepad* raw = g.get();
    gamepads_.push_back(std::move(g));
    currentGamepad_ = raw;
    Log::Info("gamepad connected: " + name);
    return *raw;
}

void InputSystem::DisconnectKeyboard() {
    if (keyboard_) retired_.push_back(std::move(keyboard_));
}

void InputSystem::DisconnectMouse() {
    if (mouse_) retired_.push_back(std::move(mouse_));
}

void InputSystem::DisconnectTouchscreen() {
    if (touchscreen_) retired_.push_back(std::move(touchscreen_));
}

void InputSystem::DisconnectGamepad(Gamepad* pad) {
    auto it = std::find_if(gamepads_.begin(), gamepads_.end(), [pad](auto& g) { return g.get() == pad; });
    // A null pad, or one already disconnected, ends here.
    if (it == gamepads_.end()) return;
    Log::Info("gamepad disconnected: " + (*it)->name);
    retired_.push_back(std::move(*it));
    gamepads_.erase(it);
    // The fallback is the pad connected last among those left.
    if (currentGamepad_ == pad) currentGamepad_ = gamepads_.empty() ? nullptr : gamepads_.back().get();
}

bool InputSystem::LoadScript(const std::string& path) {
    // Loading into a new object means a failure leaves the running script and its frame count
    // untouched.
    auto s = std::make_unique<ScriptedInput>();
    if (!s->Load(path)) return false;
    script_ = std::move(s);
    scriptFrame_ = 0;
    return true;
}

bool InputSystem::SetScriptText(const std::string& json, const std::string& sourceName) {
    auto s = std::make_unique<ScriptedInput>();
    if (!s->Parse(json, sourceName)) return false;
    script_ = std::move(s);
    scriptFrame_ = 0;
    return true;
}

void InputSystem::SetCurrentGamepad(Gamepad* pad) {
    // Pointers are only compared, so a stale one is ignored without being read.
    for (auto& g : gamepads_)
        if (g.get() == pad) currentGamepad_ = pad;
}

}  // namespace engine
