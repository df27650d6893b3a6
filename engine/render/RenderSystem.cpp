/*
 * Keeps non-owning lists of live cameras, lights and renderers and drives the frame from them.
 * Components join through Add and leave through Remove, with OnObjectDestroyed as a second way
 * out. LateFrame first advances the moving renderers, then, if the backend draws, queues the
 * statistics and passes the whole system to the backend, which can read the lists from it. The
 * backend can be swapped while running and is never null, because a null one stands in when there
 * is no other.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/StatsOverlay.h"

namespace engine {

namespace {

class NullBackend : public RenderBackend {
public:
    bool draws() const override { return false; }
    void Render(RenderSystem&) override {}
    bool ReadScreen(PixelImage&) override { return false; }
    bool ReadTexture(const RenderTexture&, PixelImage&) override { return false; }
};

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    // A second registration is ignored, and new items go to the end, so the list keeps the order
    // of registration.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

const char* RenderPhaseName(RenderPhase p) {
    // Indexed by the enum value, so the names must stay in the order of RenderPhase; Count and
    // values outside the range give "?".
    static const char* names[] = {"opaque", "sky", "transparent", "particles", "lines and trails", "colour precision",
                                  "overlay", "present"};
    int i = static_cast<int>(p);
    return i >= 0 && i < RenderStats::kPhases ? names[i] : "?";
}

double RenderStats::totalMs() const {
    double t = 0;
    for (double ms : phaseMs) t += ms;
    return t;
}

std::unique_ptr<RenderBackend> CreateNullBackend() { return std::make_unique<NullBackend>(); }

RenderSystem::RenderSystem() : backend_(CreateNullBackend()) {}
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Find() {
    Engine* e = Engine::instance();
    return e ? e->FindModule<RenderSystem>() : nullptr;
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Passing null goes back to drawing nothing, so backend_ can be dereferenced without a check
    // elsewhere.
    backend_ = backend ? std::move(backend) : CreateNullBackend();
}

void RenderSystem::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

void RenderSystem::LateFrame() {
    // Effects may disable or destroy renderers (a particle hit calling game code), so walk a copy.
    std::vector<Ref<Renderer>> live;
    live.reserve(advancing_.size());
    for (Renderer* r : advancing_) live.emplace_back(r);
    // The reference is looked up just before use, so a renderer destroyed or disabled by an
    // earlier one in this walk is skipped. One that registers during the walk waits until the next
    // frame.
    for (auto& r : live)
        if (Renderer* p = r.get(); p && p->isActiveAndEnabled()) p->AdvanceFrame();
    if (backend_->draws()) {
        // Queued last, so it lies over the game's own interface.
        if (showStats) DrawRenderStats(overlay_, stats_, screenWidth_, screenHeight_);
        backend_->Render(*this);
        ++framesDrawn_;
    }
    overlay_.EndFrame();
}

void RenderSystem::OnObjectDestroyed(GameObject& go) {
    // Components unregister on disable; this catches objects destroyed while dormant.
    for (auto& c : go.components()) {
        Component* p = c.get();
        // The cast gives null for a component of another type, which matches no registered pointer
        // and removes nothing.
        RemoveFrom(cameras_, dynamic_cast<Camera*>(p));
        RemoveFrom(lights_, dynamic_cast<Light*>(p));
        RemoveFrom(renderers_, dynamic_cast<Renderer*>(p));
        RemoveFrom(advancing_, dynamic_cast<Renderer*>(p));
    }
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    PixelImage img;
    if (!backend_->ReadScreen(img)) {
        Log::Error("screenshot " + path + ": nothing has been drawn (" +
                   (backend_->draws() ? "no frame finished yet" : "running without a window") + ")");
        return false;
    }
    return img.SavePNG(path);
}

void RenderSystem::Add(Camera* c) { AddOnce(cameras_, c); }
void RenderSystem::Remove(Camera* c) { RemoveFrom(cameras_, c); }
void RenderSystem::Add(Light* l) { AddOnce(lights_, l); }
void RenderSystem::Remove(Light* l) { RemoveFrom(lights_, l); }
void RenderSystem::Add(Renderer* r) {
    AddOnce(renderers_, r);
    // advances() is asked only here, so a renderer whose answer changes later must be removed and
    // added again.
    if (r->advances()) AddOnce(advancing_, r);
}
void RenderSystem::Remove(Renderer* r) {
    RemoveFrom(renderers_, r);
    RemoveFrom(advancing_, r);  // unconditionally: a renderer going away may no longer say what it was
}

std::vector<Camera*> RenderSystem::SortedCameras() const {
    std::vector<Camera*> out = cameras_;
    // The stable sort keeps registration order between equal depths: A at 1, B at 0 and C at 0
    // come out as B, C, A. It sorts a copy, so cameras_ keeps that order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace engine
