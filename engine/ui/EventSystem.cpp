/*
 * Finds what lies under a screen point, holds the selected object and runs one input module per
 * frame. Enabled systems sit in a shared list in the order they were enabled, and current() takes
 * the newest that is still active. Tick picks the module, switches over if the choice changed,
 * then lets it process input. RaycastAll reads the UI module's canvases and any open dropdown to
 * build a front-to-back hit list.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <climits>
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputModules.h"
#include "engine/ui/UiModule.h"

namespace engine {

namespace {
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}
}  // namespace

void EventSystem::OnEnable() {
    auto& l = Enabled();
    // Removing an earlier entry first keeps the list free of duplicates and makes a re-enabled
    // system the newest.
    std::erase_if(l, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    l.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
    if (BaseInputModule* m = module_.get()) m->DeactivateModule();
    // Forgetting the module makes the next Tick after re-enabling activate it again.
    module_ = nullptr;
}

void EventSystem::Start() {
    // A selection made before Start is kept.
    if (firstSelectedGameObject && !selected_) SetSelectedGameObject(firstSelectedGameObject.get());
}

EventSystem* EventSystem::current() {
    auto& l = Enabled();
    std::erase_if(l, [](const Ref<EventSystem>& r) { return !r; });
    for (size_t i = l.size(); i-- > 0;)
        if (l[i]->isActiveAndEnabled()) return l[i].get();
    return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selecting_) return;  // a select handler selecting again would recurse
    if (selected_.get() == go) return;
    selecting_ = true;
    GameObject* old = selected_.get();
    Execute<DeselectHandler>(old, [](DeselectHandler& h) { h.OnDeselect(); });
    // Changed between the two calls: a deselect handler still sees the old object as selected, a
    // select handler sees the new one. A null go just clears the selection, as Execute ignores
    // null.
    selected_ = go;
    Execute<SelectHandler>(go, [](SelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<RaycastResult> out;
    UiModule& ui = Engine::current().GetModule<UiModule>();
    // An open dropdown list covers everything: clicks on it choose, clicks elsewhere close it.
    if (Dropdown* d = ui.openDropdown()) {
        RaycastResult r;
        r.gameObject = d->gameObject();
        r.screenPosition = screen;
        // The largest order marks this hit as in front of all canvases. Ordinary hits still follow
        // it in the list.
        r.sortingOrder = INT_MAX;
        out.push_back(r);
    }
    std::vector<Canvas*> canvases = ui.SortedCanvases();
    // Both loops run backwards because the lists are in drawing order and the last drawn is in
    // front. Testing before the decrement lets the unsigned index stop at 0, and an empty list is
    // skipped.
    for (size_t c = canvases.size(); c-- > 0;) {
        Canvas* canvas = canvases[c];
        Vector2 p;
        // The point is mapped once per canvas; a world panel the ray misses contributes nothing.
        if (!canvas->ScreenToCanvasPoint(screen, p)) continue;
        std::vector<Graphic*> graphics = UiModule::DrawOrder(*canvas);
        for (size_t i = graphics.size(); i-- > 0;) {
            Graphic* g = graphics[i];
            if (!g->raycastTarget) continue;
            float z = 0;
            g->rectTransform()->CanvasRect(&z);
            if (canvas->BehindView(z) || !g->Hit(p)) continue;
            RaycastResult r;
            r.gameObject = g->gameObject();
            r.graphic = g;
            r.screenPosition = screen;
            r.sortingOrder = canvas->sortingOrder;
            // With a background at index 0 and a label at 1, the label is reported first, with
            // depth 1.
            r.depth = static_cast<int>(i);
            out.push_back(r);
        }
    }
    return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* m = module_.get();
    // No module is active before the first Tick or after OnDisable, so no pointer counts as over
    // anything.
    if (!m) return false;
    return m->IsPointerOver(pointerId);
}

void EventSystem::Tick() {
    BaseInputModule* chosen = nullptr;
    for (BaseInputModule* m : GetComponents<BaseInputModule>())
        if (m->isActiveAndEnabled()) {
            // The first enabled module in component order wins, so that order is the priority.
            chosen = m;
            break;
        }
    if (chosen != module_.get()) {
        // The old module is shut down before the new one starts, so the two are not active
        // together. The new one processes input in this same frame.
        if (BaseInputModule* old = module_.get()) old->DeactivateModule();
        module_ = chosen;
        if (chosen) chosen->ActivateModule();
    }
    if (chosen) chosen->Process();
}

void EventSystem::Describe(Schema<EventSystem>& s) {
    s.field("firstSelectedGameObject", &EventSystem::firstSelectedGameObject)
        .field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
        .field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

ENGINE_REGISTER(EventSystem);

}  // namespace engine
