// The graphics page's restore, handlers and presets.
#include "menus/GraphicsOptions.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "menus/Settings.h"
#include "player/CameraController.h"
#include "world/Names.h"
#include "world/ShaderValues.h"

namespace game {

namespace {
struct Preset {
    int pixelization;
    float textureWarping;
    int vertexWarping;
    int colorCompression;
};
constexpr Preset kPC{0, 0, 0, 2};
// The fields follow the order of Preset: pixelization level 3, texture warping 100, vertex warping
// level 2, colour compression level 2. Both presets use the same colour compression.
constexpr Preset kPSX{3, 100, 2, 2};

// The render target of a level, or null (and a log line) when the list is short of it.
std::shared_ptr<engine::RenderTexture> TargetAt(const std::vector<std::shared_ptr<engine::RenderTexture>>& list, int level,
                                                 const char* listName) {
    // The level comes from a control and the lists from the scene, so their lengths need not
    // agree; the check keeps a short list from being read past its end.
    if (level >= 0 && level < static_cast<int>(list.size())) return list[static_cast<size_t>(level)];
    engine::Log::Info(std::string("GraphicsOptions: ") + listName + " has no render target for pixelization level " +
                      std::to_string(level));
    return nullptr;
}
}  // namespace

// The controls are set without notifying, so restoring a value does not run the handler that would
// store and apply it again. Of these settings only vertical sync is also applied here.
void GraphicsOptions::Start() {
    if (pixelization) pixelization->SetValueWithoutNotify(settings::Pixelization.Get());
    if (textureWarping) textureWarping->SetValueWithoutNotify(settings::TextureWarping.Get());
    if (vertexWarping) vertexWarping->SetValueWithoutNotify(settings::VertexWarping.Get());
    if (colorCompression) colorCompression->SetValueWithoutNotify(settings::ColorCompression.Get());
    // Only a stored 1 counts as on. The screen is set even when the page has no toggle for it.
    const bool sync = settings::VSync.Get() == 1;
    engine::Screen::SetVSyncCount(sync ? 1 : 0);
    if (vSync) vSync->SetIsOnWithoutNotify(sync);
}

// Finds the camera on first use and keeps it in cc. While none is found, each call searches again
// and returns null, so callers check the result.
CameraController* GraphicsOptions::Camera() {
    if (!cc)
        if (engine::GameObject* c = engine::GameObject::FindWithTag(tag::MainCamera)) cc = c->GetComponent<CameraController>();
    return cc.get();
}

TextureController* GraphicsOptions::Textures() {
    if (!texcon) texcon = engine::FindObjectOfType<TextureController>(true);
    return texcon.get();
}

// Stores the level, then swaps in the render targets of that level. The four lists are looked up
// separately: one that is too short leaves its own material and camera target as they were, while
// the others still change.
void GraphicsOptions::Pixelization(int level) {
    settings::Pixelization.Set(level);
    auto main = TargetAt(virtualMaterials, level, "virtualMaterials");
    auto hud = TargetAt(virtualMaterials2, level, "virtualMaterials2");
    auto wide = TargetAt(widescreenVirtualMaterials, level, "widescreenVirtualMaterials");
    auto wideHud = TargetAt(widescreenVirtualMaterials2, level, "widescreenVirtualMaterials2");
    // The order has to match targetMats: main, HUD, widescreen, widescreen HUD. A shorter
    // targetMats is filled as far as it goes, and entries after the fourth are left alone.
    const std::shared_ptr<engine::RenderTexture> shown[] = {main, hud, wide, wideHud};
    for (size_t i = 0; i < targetMats.size() && i < 4; ++i)
        if (targetMats[i] && shown[i]) targetMats[i]->SetMainTexture(shown[i]);
    // The camera gets its new targets before CheckPixelization, so the check does not run with
    // those of the previous level.
    if (CameraController* cam = Camera()) {
        if (main) cam->mainTargetMaterial = main;
        if (hud) cam->hudTargetMaterial = hud;
        if (wide) cam->ultraWideTargetMaterial = wide;
        if (wideHud) cam->ultraWideHudTargetMaterial = wideHud;
        cam->CheckPixelization();
    }
    // Runs with or without a camera, and after the new level is stored.
    for (DownscaleChangeSprite* d : engine::FindObjectsOfType<DownscaleChangeSprite>(true)) d->CheckScale();
}

// The check is handed no value, so the setting is stored before it is called. Without a texture
// controller the value is still stored.
void GraphicsOptions::TextureWarping(float value) {
    settings::TextureWarping.Set(value);
    if (TextureController* t = Textures()) t->CheckTextureWarping();
}

void GraphicsOptions::VertexWarping(int level) {
    settings::VertexWarping.Set(level);
    if (TextureController* t = Textures()) t->CheckVertexWarping();
}

// Goes to the camera, unlike the two warping settings, which go to the texture controller.
void GraphicsOptions::ColorCompression(int level) {
    settings::ColorCompression.Set(level);
    if (CameraController* cam = Camera()) cam->CheckColorCompression();
}

void GraphicsOptions::VSync(bool on) {
    engine::Screen::SetVSyncCount(on ? 1 : 0);
    settings::VSync.SetOn(on);
}

// Presets move the controls; their bound handlers store and apply.
void GraphicsOptions::ApplyPreset(int pix, float texture, int vertex, int colour) {
    // SetValue notifies, unlike the calls in Start. A control that is not set is skipped, so its
    // setting keeps its value; vertical sync is not part of a preset.
    if (pixelization) pixelization->SetValue(pix);
    if (textureWarping) textureWarping->SetValue(texture);
    if (vertexWarping) vertexWarping->SetValue(vertex);
    if (colorCompression) colorCompression->SetValue(colour);
}

void GraphicsOptions::PCPreset() { ApplyPreset(kPC.pixelization, kPC.textureWarping, kPC.vertexWarping, kPC.colorCompression); }
void GraphicsOptions::PSXPreset() {
    ApplyPreset(kPSX.pixelization, kPSX.textureWarping, kPSX.vertexWarping, kPSX.colorCompression);
}

void GraphicsOptions::Describe(engine::Schema<GraphicsOptions>& s) {
    using G = GraphicsOptions;
    // cc and texcon are not listed, as Camera and Textures find them when needed.
    s.field("pixelization", &G::pixelization)
        .field("textureWarping", &G::textureWarping)
        .field("vertexWarping", &G::vertexWarping)
        .field("colorCompression", &G::colorCompression)
        .field("vSync", &G::vSync)
        .field("virtualMaterials", &G::virtualMaterials)
        .field("virtualMaterials2", &G::virtualMaterials2)
        .field("widescreenVirtualMaterials", &G::widescreenVirtualMaterials)
        .field("widescreenVirtualMaterials2", &G::widescreenVirtualMaterials2)
        .field("targetMats", &G::targetMats)
        .op("Pixelization", &G::Pixelization)
        .op("TextureWarping", &G::TextureWarping)
        .op("VertexWarping", &G::VertexWarping)
        .op("ColorCompression", &G::ColorCompression)
        .op("VSync", &G::VSync)
        .op("PCPreset", &G::PCPreset)
        .op("PSXPreset", &G::PSXPreset);
}

ENGINE_REGISTER(GraphicsOptions);

}  // namespace game
