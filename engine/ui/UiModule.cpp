#include "engine/ui/UiModule.h"

#include <algorithm>
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

GuiEventHandler::GuiEventHandler() {
    if (Engine* e = Engine::instance()) {
        module_ = &e->GetModule<UiModule>();
        module_->AddGuiHandler(*this);
    }
}

GuiEventHandler::~GuiEventHandler() {
    if (module_) module_->RemoveGuiHandler(*this);
}

void UiInput::EndFrame() {
    for (int b = 0; b < 3; ++b) mouseDown[b] = mouseUp[b] = false;
    mouseScroll = {};
    keyboardSubmit = keyboardCancel = gamepadSubmit = gamepadCancel = false;
    guiEvents.clear();
    // A touch that began or moved stays down, still, until the feed says otherwise.
    std::erase_if(touches, [](const UiTouch& t) {
        return t.phase == UiTouch::Phase::Ended || t.phase == UiTouch::Phase::Canceled;
    });
    for (auto& t : touches) t.phase = UiTouch::Phase::Stationary;
}

void UiModule::BeginFrame() {
    if (feed) feed(input);
    else FeedFromDevices();
}

// The latched devices as the UI sees them: the mouse and touches as pointers, arrows and
// Enter/Escape, the gamepad's stick, d-pad, south and east buttons, and the frame's key
// and button edges as GUI events.
void UiModule::FeedFromDevices() {
    InputSystem* is = InputSystem::Find();
    if (!is) return;
    if (Mouse* m = is->mouse()) {
        input.mousePresent = true;
        input.mousePosition = m->position();
        input.mouseScroll = m->scroll();
        for (int b = 0; b < 3; ++b) {
            const ButtonControl& c = m->button(static_cast<MouseButton>(b));
            input.mouseHeld[b] = c.isPressed();
            input.mouseDown[b] = c.wasPressedThisFrame();
            input.mouseUp[b] = c.wasReleasedThisFrame();
        }
    } else {
        input.mousePresent = false;
    }
    input.cursorLocked = Screen::cursorLockState() == CursorLockMode::Locked;
    // A locked cursor sits at the centre of the view whatever mouse look did to the
    // device's pointer, so a module that points with it anyway points where the crosshair is.
    if (input.cursorLocked) input.mousePosition = screenSize * 0.5f;

    input.touches.clear();
    if (Touchscreen* ts = is->touchscreen())
        for (const Touch& t : ts->touches())
            input.touches.push_back({t.touchId, t.position, static_cast<UiTouch::Phase>(static_cast<int>(t.phase))});

    input.keyboardMove = {};
    input.leftShift = input.rightShift = false;
    if (Keyboard* k = is->keyboard()) {
        input.keyboardMove = {(k->IsPressed(KeyCode::RightArrow) ? 1.0f : 0.0f) - (k->IsPressed(KeyCode::LeftArrow) ? 1.0f : 0.0f),
                              (k->IsPressed(KeyCode::UpArrow) ? 1.0f : 0.0f) - (k->IsPressed(KeyCode::DownArrow) ? 1.0f : 0.0f)};
        input.keyboardSubmit = k->WasPressedThisFrame(KeyCode::Return) || k->WasPressedThisFrame(KeyCode::KeypadEnter);
        input.keyboardCancel = k->WasPressedThisFrame(KeyCode::Escape);
        input.leftShift = k->IsPressed(KeyCode::LeftShift);
        input.rightShift = k->IsPressed(KeyCode::RightShift);
    }
    input.gamepadMove = {};
    if (Gamepad* g = is->currentGamepad()) {
        Vector2 dpad{(g->dpadRight().isPressed() ? 1.0f : 0.0f) - (g->dpadLeft().isPressed() ? 1.0f : 0.0f),
                     (g->dpadUp().isPressed() ? 1.0f : 0.0f) - (g->dpadDown().isPressed() ? 1.0f : 0.0f)};
        input.gamepadMove = dpad.sqrMagnitude() > 0 ? dpad : g->leftStick();
        input.gamepadSubmit = g->south().wasPressedThisFrame();
        input.gamepadCancel = g->east().wasPressedThisFrame();
    }

    const bool shift = input.leftShift || input.rightShift;
    bool control = false, alt = false;
    // Each press and release of a key or button becomes one event with the modifiers held.
    auto edges = [&](const ButtonControl& c, GuiEventType downType, GuiEventType upType, int keyCode, int button,
                     Vector2 position) {
        for (bool down : {true, false}) {
            if (down ? !c.wasPressedThisFrame() : !c.wasReleasedThisFrame()) continue;
            GuiEvent e;
            e.type = down ? downType : upType;
            e.keyCode = keyCode;
            e.button = button;
            e.shift = shift;
            e.control = control;
            e.alt = alt;
            e.mousePosition = position;
            input.guiEvents.push_back(e);
        }
    };
    if (Keyboard* k = is->keyboard()) {
        control = k->IsPressed(KeyCode::LeftControl) || k->IsPressed(KeyCode::RightControl);
        alt = k->IsPressed(KeyCode::LeftAlt) || k->IsPressed(KeyCode::RightAlt);
        for (int code = 1; code < static_cast<int>(KeyCode::Mouse0); ++code)
            edges(k->key(static_cast<KeyCode>(code)), GuiEventType::KeyDown, GuiEventType::KeyUp, code, 0,
                  input.mousePosition);
    }
    if (Mouse* m = is->mouse()) {
        for (int b = 0; b < 5; ++b)
            edges(m->button(static_cast<MouseButton>(b)), GuiEventType::MouseDown, GuiEventType::MouseUp, 0, b,
                  m->position());
        if (m->scroll().sqrMagnitude() > 0) {
            GuiEvent e;
            e.type = GuiEventType::ScrollWheel;
            e.delta = m->scroll();
            e.shift = shift;
            e.mousePosition = m->position();
            input.guiEvents.push_back(e);
        }
    }
}

void UiModule::Add(Canvas& c) {
    std::erase_if(canvases_, [&](const Ref<Behaviour>& r) { return !r || r.get() == &c; });
    canvases_.emplace_back(&c);
}

void UiModule::Remove(Canvas& c) {
    std::erase_if(canvases_, [&](const Ref<Behaviour>& r) { return !r || r.get() == &c; });
}

std::vector<Canvas*> UiModule::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (const auto& r : canvases_)
        if (auto* c = static_cast<Canvas*>(r.get()); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {
void Collect(Transform* t, std::vector<Graphic*>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (Transform* c : t->children()) Collect(c, out);
}
}  // namespace

std::vector<Graphic*> UiModule::DrawOrder(const Canvas& canvas) {
    std::vector<Graphic*> out;
    Collect(canvas.transform(), out);
    return out;
}

Dropdown* UiModule::openDropdown() const {
    auto* d = dynamic_cast<Dropdown*>(openDropdown_.get());
    return d && d->expanded() && d->isActiveAndEnabled() ? d : nullptr;
}

void UiModule::SetOpenDropdown(Dropdown* d) {
    // One list open at a time: opening another closes the first.
    Dropdown* previous = dynamic_cast<Dropdown*>(openDropdown_.get());
    openDropdown_ = d;
    if (previous && previous != d) previous->Hide();
}

void UiModule::LateFrame() {
    RenderSystem* rs = RenderSystem::Find();
    if (rs) screenSize = {static_cast<float>(rs->screenWidth()), static_cast<float>(rs->screenHeight())};
    // Nested canvases too: one moved under another since last frame stops being a root
    // and lays out inside its new parent.
    for (const auto& r : canvases_)
        if (auto* c = static_cast<Canvas*>(r.get()); c && c->isActiveAndEnabled()) c->UpdateRootRect(screenSize);
    if (EventSystem* es = EventSystem::current()) es->Tick();
    for (Selectable* s : Selectable::allSelectables()) s->ApplyTransition();
    RunGuiPass();
    if (rs && rs->drawing()) DrawInto(rs->overlay());
    input.EndFrame();
}

// Every event of the frame, then a repaint, to the handlers on objects active when the
// pass begins, in the order the objects were made and then their component order. Whether
// a handler is enabled is asked per event: one an earlier handler enables hears the rest,
// while one added or switched on by its object during the pass waits for the next frame.
void UiModule::RunGuiPass() {
    struct Found {
        int object;        // instance ids rise with creation: the engine's object order
        size_t component;  // place among its object's components
        Behaviour* handler;
    };
    std::vector<Found> found;
    for (GuiEventHandler* h : guiHandlers_) {
        auto* b = dynamic_cast<Behaviour*>(h);
        if (!b || !b->alive()) continue;
        GameObject* go = b->gameObject();
        if (!go || !go->alive() || go->dormant() || !go->activeInHierarchy()) continue;
        const auto& components = go->components();
        auto at = std::find_if(components.begin(), components.end(), [b](const auto& c) { return c.get() == b; });
        if (at == components.end()) continue;
        found.push_back({go->GetInstanceID(), static_cast<size_t>(at - components.begin()), b});
    }
    if (found.empty()) return;
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.object != b.object ? a.object < b.object : a.component < b.component;
    });
    std::vector<Ref<Behaviour>> handlers;
    handlers.reserve(found.size());
    for (const Found& f : found) handlers.emplace_back(f.handler);
    std::vector<GuiEvent> events = input.guiEvents;
    GuiEvent repaint;
    repaint.type = GuiEventType::Repaint;
    repaint.mousePosition = input.mousePosition;
    repaint.shift = input.leftShift || input.rightShift;
    events.push_back(repaint);
    for (const GuiEvent& ev : events) {
        current_ = &ev;
        for (auto& h : handlers) {
            Behaviour* b = h.get();
            if (!b || !b->isActiveAndEnabled()) continue;
            dynamic_cast<GuiEventHandler*>(b)->OnGUI(ev);
        }
    }
    current_ = nullptr;
}

}  // namespace engine
