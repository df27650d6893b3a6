// The graphics options page: pixelization (the render targets the camera draws into),
// texture and vertex warping, colour compression, vertical sync and the two presets. It
// restores the stored values into its controls when it starts; each handler stores its
// setting and has the camera or the texture controller apply it at once.
#pragma once
#include <memory>
#include <vector>
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Dropdown;
class Material;
class RenderTexture;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class CameraController;
class TextureController;

class GraphicsOptions : public engine::Behaviour {
public:
    engine::Ref<engine::Dropdown> pixelization, vertexWarping, colorCompression;
    engine::Ref<engine::Slider> textureWarping;
    engine::Ref<engine::Toggle> vSync;
    // Render targets by pixelization level, and the four materials that show them.
    std::vector<std::shared_ptr<engine::RenderTexture>> virtualMaterials, virtualMaterials2, widescreenVirtualMaterials,
        widescreenVirtualMaterials2;
    std::vector<std::shared_ptr<engine::Material>> targetMats;

    engine::Ref<CameraController> cc;
    engine::Ref<TextureController> texcon;

    void Start() override;

    void Pixelization(int level);
    void TextureWarping(float value);
    void VertexWarping(int level);
    void ColorCompression(int level);
    void VSync(bool on);
    void PCPreset();
    void PSXPreset();

    static void Describe(engine::Schema<GraphicsOptions>& s);

private:
    CameraController* Camera();
    TextureController* Textures();
    void ApplyPreset(int pix, float texture, int vertex, int colour);
};

}  // namespace game
