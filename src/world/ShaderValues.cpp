// Shader property tables, the warping options, water volumes, coarse sprites and the HUD
// bars' fade timer. The graphics and HUD options call the Check operations after a change.
#include "world/ShaderValues.h"

#include <iterator>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Schema.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace game {

namespace {
constexpr float kTextureWarpingPerPoint = 0.003f;  // the stored 0..100+ scale to the shader's blend
constexpr float kBarFadeSeconds = 2;               // bars fade this long after their last change
constexpr const char* kCameraChecker = "CameraCollisionChecker";
}  // namespace

// The underscore test looks at the name alone: with prefix "A", both "Color" and "_Color" end up
// as "A_Color". The empty check comes first so that name[0] is read only when there is a character
// to read.
int ShaderProperties::PrefixedPropertyToID(const std::string& prefix, const std::string& name) {
    if (!name.empty() && name[0] == '_') return Shader::PropertyToID(prefix + name);
    return Shader::PropertyToID(prefix + "_" + name);
}

const ShaderProperties& ShaderProperties::Get() {
    // The ids are filled in by position, so they must stand in the order in which the struct
    // declares its members. All of them are ints, so two swapped entries would still compile and
    // send values to the wrong property. As a local static, the table is built by the first call
    // rather than while the library loads.
    static const ShaderProperties table = [] {
        // The empty prefix leaves just the underscore in front, so "BaseMap" is looked up as
        // "_BaseMap".
        auto id = [](const char* n) { return PrefixedPropertyToID("", n); };
        return ShaderProperties{
            id("BaseMap"), id("Color"), id("MainTex"), id("Cutoff"), id("Glossiness"), id("GlossMapScale"),
            id("SmoothnessTextureChannel"), id("Metallic"), id("MetallicGlossMap"), id("SpecularHighlights"),
            id("GlossyReflections"), id("BumpScale"), id("BumpMap"), id("Parallax"), id("ParallaxMap"),
            id("OcclusionStrength"), id("OcclusionMap"), id("EmissionColor"), id("EmissionMap"),
            id("DetailMask"), id("DetailAlbedoMap"), id("DetailNormalMapScale"), id("DetailNormalMap"),
            id("UVSec"), id("Mode"), id("SrcBlend"), id("DstBlend"), id("ZWrite"), id("WorldSpaceCameraPos"),
            id("ProjectionParams"), id("ScreenParams"), id("ZBufferParams"), id("Time"), id("SinTime"),
            id("CosTime"), id("LightColor0"), id("WorldSpaceLightPos0"), id("LightMatrix0"),
            id("TextureSampleAdd")};
    }();
    return table;
}

int MVShaderProperties::EmissiveColor() {
    // The look-up by name happens on the first call only; later calls return the kept id.
    static const int id = ShaderProperties::PrefixedPropertyToID("", "EmissiveColor");
    return id;
}
int MVShaderProperties::EmissiveTex() {
    static const int id = ShaderProperties::PrefixedPropertyToID("", "EmissiveTex");
    return id;
}
int MVShaderProperties::EmissiveIntensity() {
    static const int id = ShaderProperties::PrefixedPropertyToID("", "EmissiveIntensity");
    return id;
}

// ---- Texture and vertex warping ----

int TextureController::TextureWarping() {
    static const int id = Shader::PropertyToID("_TextureWarping");
    return id;
}
int TextureController::VertexWarping() {
    static const int id = Shader::PropertyToID("_VertexWarping");
    return id;
}

void TextureController::Awake() {
    CheckTextureWarping();
    CheckVertexWarping();
}

void TextureController::CheckTextureWarping() {
    // With nothing stored, 100 * 0.003 gives a blend of 0.3; a stored 0 gives no warping.
    const float v = Prefs::GetFloat("TexWar", 100) * kTextureWarpingPerPoint;
    // The value is written into each material separately, so a material loaded after this loop is
    // not reached until the check runs again.
    for (Material* m : Material::AllLoaded()) m->SetFloat(TextureWarping(), v);
}

float TextureController::VertexWarpingFor(int level) {
    // Screen-grid cells per unit: lower levels snap to a coarser grid (9999 is no wobble seen).
    static constexpr float kGrid[] = {9999, 400, 160, 80, 40, 16};
    // The table has six entries, so levels 0 to 5 are valid: 2 gives 160 and 5 gives 16, while -1
    // or 6 returns 0 before the array is indexed.
    if (level < 0 || level >= static_cast<int>(std::size(kGrid))) return 0;
    return kGrid[level];
}

void TextureController::CheckVertexWarping() {
    // The level is kept as it was stored, even when it is out of range; only the grid value
    // derived from it falls back to 0.
    vertexWarping = Prefs::GetInt("VerWar", 2);
    const float v = VertexWarpingFor(vertexWarping);
    for (Material* m : Material::AllLoaded()) m->SetFloat(VertexWarping(), v);
}

void TextureController::Describe(Schema<TextureController>& s) {
    s.field("vertexWarping", &TextureController::vertexWarping)
        .op("CheckTextureWarping", &TextureController::CheckTextureWarping)
        .op("CheckVertexWarping", &TextureController::CheckVertexWarping);
}

// ---- Water ----

void WaterVolumeTrigger::OnTriggerEnter(Collider& other) {
    // The match is on the object's name, not on a tag, so the player's body entering the water
    // leaves the flag alone. The flag is a global shader value and so reaches shaders without a
    // loop over the materials.
    if (other.gameObject()->name() == kCameraChecker) Shader::SetGlobalInt("_IsUnderwater", 1);
}

void WaterVolumeTrigger::OnTriggerExit(Collider& other) {
    if (other.gameObject()->name() == kCameraChecker) Shader::SetGlobalInt("_IsUnderwater", 0);
}

void WaterVolumeTrigger::Describe(Schema<WaterVolumeTrigger>&) {}

// ---- Coarse sprites ----

void DownscaleChangeSprite::OnEnable() {
    // Until Start has run this does nothing and leaves the first check to Start. Later enables
    // read the setting again, which picks up a change made while the object was off.
    if (started()) CheckScale();
}

void DownscaleChangeSprite::Start() { CheckScale(); }

void DownscaleChangeSprite::CheckScale() {
    if (!img) img = gameObject()->GetComponent<Image>();
    // Only a stored 1, which is also the default, selects the downscaled sprite; any other value
    // selects the normal one. Without an Image on the object nothing is changed.
    if (Image* i = img.get()) i->sprite = Prefs::GetInt("Pix", 1) == 1 ? downscaled : normal;
}

void DownscaleChangeSprite::Describe(Schema<DownscaleChangeSprite>& s) {
    s.field("normal", &DownscaleChangeSprite::normal)
        .field("downscaled", &DownscaleChangeSprite::downscaled)
        .field("img", &DownscaleChangeSprite::img)
        .op("CheckScale", &DownscaleChangeSprite::CheckScale);
}

// ---- HUD bar fade ----

void FadeOutBars::Start() { CheckState(); }

void FadeOutBars::Update() {
    // Unscaled: the bars fade while the game is paused or slowed too.
    if (fadeOut) fadeOutTime = Mathf::MoveTowards(fadeOutTime, 0, Time::unscaledDeltaTime);
}

// The timer goes back to its full two seconds whether or not fading is on. With fading off, Update
// leaves it there, so the bars never run out of time.
void FadeOutBars::CheckState() {
    fadeOut = Prefs::GetInt("BarFad", 1) == 1;
    fadeOutTime = kBarFadeSeconds;
}

void FadeOutBars::Describe(Schema<FadeOutBars>& s) {
    s.field("fadeOut", &FadeOutBars::fadeOut)
        .field("fadeOutTime", &FadeOutBars::fadeOutTime)
        .op("CheckState", &FadeOutBars::CheckState);
}

ENGINE_REGISTER(TextureController);
ENGINE_REGISTER(WaterVolumeTrigger);
ENGINE_REGISTER(DownscaleChangeSprite);
ENGINE_REGISTER(FadeOutBars);

}  // namespace game
