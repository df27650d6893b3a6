// The rendering module: keeps the lists of cameras, lights and renderers, runs the CPU
// effects (particles, trails) after LateUpdate, and hands the frame to the backend. The
// null backend draws nothing, so headless runs keep every piece of state and every
// particle collision; the GL backend draws it in a window.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"

namespace engine {

class Camera;
class Light;
class Renderer;
class RenderSystem;

// The parts of a frame the backend times and counts, in drawing order.
enum class RenderPhase { Opaque, Sky, Transparent, Particles, LinesAndTrails, ColorPrecision, Overlay, Present, Count };
const char* RenderPhaseName(RenderPhase p);

// What the last drawn frame cost. Draw calls are always counted; milliseconds only while
// `timePhases` is on, because timing a phase waits for the GPU to finish it, which costs
// a little on its own.
struct RenderStats {
    static constexpr int kPhases = static_cast<int>(RenderPhase::Count);
    int drawCalls = 0;
    int phaseDraws[kPhases] = {};
    double phaseMs[kPhases] = {};
    int renderersDrawn = 0;  // after culling
    int renderersCulled = 0;
    int draws(RenderPhase p) const { return phaseDraws[static_cast<int>(p)]; }
    double ms(RenderPhase p) const { return phaseMs[static_cast<int>(p)]; }
    double totalMs() const;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool draws() const = 0;
    // Drawing through OpenGL ES (the phones' API) rather than desktop GL.
    virtual bool gles() const { return false; }
    virtual void Render(RenderSystem& scene) = 0;
    // The last finished frame, as shown on screen.
    virtual bool ReadScreen(PixelImage& out) = 0;
    virtual bool ReadTexture(const RenderTexture& target, PixelImage& out) = 0;
};

std::unique_ptr<RenderBackend> CreateNullBackend();

class RenderSystem : public Module {
public:
    RenderSystem();
    ~RenderSystem() override;

    static RenderSystem& Get() { return Engine::current().GetModule<RenderSystem>(); }
    static RenderSystem* Find();

    // Runs after the UI has queued its overlay for the frame.
    ModuleOrder order() const override { return ModuleOrder::Rendering; }
    void LateFrame() override;
    void OnObjectDestroyed(GameObject& go) override;

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    bool drawing() const { return backend_->draws(); }

    // The screen (window) size in pixels; headless runs keep the default.
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);

    Overlay& overlay() { return overlay_; }

    // Writes the last drawn frame to a PNG; false with the reason logged.
    bool SaveScreenshot(const std::string& path);
    bool ReadScreen(PixelImage& out) { return backend_->ReadScreen(out); }
    bool ReadTexture(const RenderTexture& t, PixelImage& out) { return backend_->ReadTexture(t, out); }
    int framesDrawn() const { return framesDrawn_; }

    // The cost of the last drawn frame; the backend fills it in.
    RenderStats& stats() { return stats_; }
    const RenderStats& stats() const { return stats_; }
    bool timePhases = false;
    // The debug overlay of the last frame's phases and draw calls; phases are timed while it shows.
    bool showStats = false;

    // Registration by the components themselves while enabled and active.
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(Renderer* r);
    void Remove(Renderer* r);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    // Cameras in drawing order: by depth, then by when they were enabled.
    std::vector<Camera*> SortedCameras() const;

private:
    std::unique_ptr<RenderBackend> backend_;
    int screenWidth_ = 1280, screenHeight_ = 720;
    Overlay overlay_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> advancing_;  // the renderers among them that move each frame
    int framesDrawn_ = 0;
    RenderStats stats_;
};

}  // namespace engine
