#include "engine/ui/UiModule.h"

#include <algorithm>
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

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
}

std::vector<Canvas*> UiModule::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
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
    for (Canvas* c : SortedCanvases()) c->UpdateRootRect(screenSize);
    if (EventSystem* es = EventSystem::current()) es->Tick();
    for (Selectable* s : Selectable::allSelectables()) s->ApplyTransition();
    RunGuiPass();
    if (draw) draw(*this);
    input.EndFrame();
}

void UiModule::RunGuiPass() {
    std::vector<Ref<Behaviour>> handlers;
    for (auto& go : Engine::current().objects()) {
        if (!go || go->dormant() || !go->activeInHierarchy()) continue;
        for (auto& c : go->components())
            if (dynamic_cast<GuiEventHandler*>(c.get()))
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) handlers.emplace_back(b);
    }
    if (handlers.empty()) return;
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
