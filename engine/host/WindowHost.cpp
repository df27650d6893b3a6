// The desktop host; see WindowHost.h.
#include "engine/host/WindowHost.h"
#include "engine/platform/Screen.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Engine.h"
#include "engine/input/Devices.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/SdlInput.h"
#include "engine/render/GLBackend.h"
#include "engine/render/RenderSystem.h"

namespace engine {

bool WindowHost::Open(const WindowSettings& settings) {
    if (window_.isOpen()) return true;
    if (!window_.Open(settings)) return false;
    auto backend = CreateGLBackend();
    if (!backend) {
        window_.Close();
        return false;
    }
    RenderSystem& render = RenderSystem::Get();
    render.SetBackend(std::move(backend));
    window_.SetResizeHandler([](int w, int h) {
        if (RenderSystem* r = RenderSystem::Find()) r->SetScreenSize(w, h);
    });
    window_.SetLifecycleHandler([this](bool background) { OnLifecycle(background); });
    SdlInput::Start(InputSystem::Get());
    inputStarted_ = true;
    return true;
}

void WindowHost::OnLifecycle(bool background) {
    if (!followsLifecycle_) return;
    // The listeners first: pausing may change settings that the flush then keeps. A phone
    // may end an app in the background without warning, so nothing waits for the next batch.
    AppLifecycle::Report(background);
    if (background) Prefs::Flush();
    if (Engine* e = Engine::instance())
        if (auto* audio = e->FindModule<AudioModule>()) audio->SetSilenced(background);
}

void WindowHost::Close() {
    if (!window_.isOpen()) return;
    if (RenderSystem* r = RenderSystem::Find()) r->SetBackend(nullptr);
    if (inputStarted_) SdlInput::Stop(InputSystem::Find());
    inputStarted_ = false;
    window_.SetResizeHandler({});
    window_.SetLifecycleHandler({});
    // A window closed out of sight leaves the game back in front for whatever opens next.
    if (window_.inBackground()) OnLifecycle(false);
    window_.Close();
}

void WindowHost::SetHoldMouse(bool on) {
    holdMouse_ = on;
    // Turning it off leaves the cursor as it is: the game may have locked it through Screen.
    if (on) window_.SetMouseCaptured(true);
}

bool WindowHost::PumpEvents() {
    InputSystem* input = InputSystem::Find();
    return window_.PumpEvents([&](const SDL_Event& e, int w, int h, float scale) {
        if (input && deviceInput_) SdlInput::Handle(*input, e, w, h, scale);
    });
}

void WindowHost::AfterFrame() {
    if (Keyboard* k = Keyboard::current()) {
        bool alt = k->IsPressed(KeyCode::LeftAlt) || k->IsPressed(KeyCode::RightAlt);
        if (k->WasPressedThisFrame(KeyCode::F11) || (alt && k->WasPressedThisFrame(KeyCode::Return)))
            window_.ToggleFullScreen();
        // F3 shows what drawing the frame cost, phase by phase.
        if (k->WasPressedThisFrame(KeyCode::F3)) {
            RenderSystem& rs = RenderSystem::Get();
            rs.showStats = !rs.showStats;
        }
        // Escape hands the cursor back to the desktop; a click in the window takes it again.
        if (holdMouse_ && k->WasPressedThisFrame(KeyCode::Escape)) window_.SetMouseCaptured(false);
    }
    if (!holdMouse_) return;
    Mouse* m = Mouse::current();
    // A free, shown cursor belongs to the game's menu: a click there presses a button.
    const bool menuHasCursor = Screen::cursorLockState() == CursorLockMode::None && Screen::cursorVisible();
    if (!window_.hasFocus()) {
        if (window_.mouseCaptured()) window_.SetMouseCaptured(false);
    } else if (!window_.mouseCaptured() && m && m->leftButton().wasPressedThisFrame() && !menuHasCursor) {
        window_.SetMouseCaptured(true);
    }
}

}  // namespace engine
