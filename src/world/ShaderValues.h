// The display options and the world reaching the renderer: the property-id tables, the
// texture and vertex warping applied to every material, the under-water flag set by water
// volumes, the coarse sprites of the lowest pixelization, and the HUD bars' fade timer.
// The graphics and HUD options call the Check operations after a change.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

// Renderer property ids of the standard names, filled once on first use.
struct ShaderProperties {
    // prefix + "_" + name, or prefix + name when the name already starts with "_".
    static int PrefixedPropertyToID(const std::string& prefix, const std::string& name);

    static const ShaderProperties& Get();

    int BaseMap, Color, MainTex, Cutoff, Glossiness, GlossMapScale, SmoothnessTextureChannel, Metallic,
        MetallicGlossMap, SpecularHighlights, GlossyReflections, BumpScale, BumpMap, Parallax, ParallaxMap,
        OcclusionStrength, OcclusionMap, EmissionColor, EmissionMap, DetailMask, DetailAlbedoMap,
        DetailNormalMapScale, DetailNormalMap, UVSec, Mode, SrcBlend, DstBlend, ZWrite, WorldSpaceCameraPos,
        ProjectionParams, ScreenParams, ZBufferParams, Time, SinTime, CosTime, LightColor0, WorldSpaceLightPos0,
        LightMatrix0, TextureSampleAdd;
};

// The ids of the game's own emissive properties (door lights and glowing props).
struct MVShaderProperties {
    static int EmissiveColor();
    static int EmissiveTex();
    static int EmissiveIntensity();
};

class TextureController : public engine::Behaviour {
public:
    static int TextureWarping();
    static int VertexWarping();

    int vertexWarping = 2;  // the last vertex-warping level applied

    void Awake() override;

    void CheckTextureWarping();
    void CheckVertexWarping();
    // The "_VertexWarping" grid for a stored level; unknown levels switch the wobble off.
    static float VertexWarpingFor(int level);

    static void Describe(engine::Schema<TextureController>& s);
};

class WaterVolumeTrigger : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Describe(engine::Schema<WaterVolumeTrigger>& s);
};

class DownscaleChangeSprite : public engine::Behaviour {
public:
    std::shared_ptr<engine::Sprite> normal, downscaled;
    engine::Ref<engine::Image> img;

    void OnEnable() override;
    void Start() override;

    void CheckScale();

    static void Describe(engine::Schema<DownscaleChangeSprite>& s);
};

class FadeOutBars : public engine::Behaviour {
public:
    bool fadeOut = false;
    float fadeOutTime = 0;  // seconds until the bars fade; bar changes put it back to 2

    void Start() override;
    void Update() override;

    void CheckState();

    static void Describe(engine::Schema<FadeOutBars>& s);
};

}  // namespace game
