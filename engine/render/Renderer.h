// Renderers: what puts an object on screen. A renderer holds shared materials (one per
// submesh) and makes its own copies the first time game code asks for `material()`, so a
// colour change on one enemy does not tint every enemy; a property block changes values
// for this renderer only, without a copy.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/Geometry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace engine {

template <class T> class Schema;

class Renderer : public Behaviour {
public:
    // Shared with every other user of the same asset.
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    int sortingOrder = 0;

    std::shared_ptr<Material> sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copies, made on first use.
    std::shared_ptr<Material> material();
    std::vector<std::shared_ptr<Material>> materials();
    void SetMaterial(std::shared_ptr<Material> m);

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    // World-space bounds of what it draws.
    virtual Bounds bounds() const;
    // Once per frame after LateUpdate, drawn or not: trails sample, particles move. Only
    // renderers that say they advance are called, so a crowd of plain meshes costs nothing.
    virtual void AdvanceFrame() {}
    virtual bool advances() const { return false; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Schema<Renderer>& s);

private:
    MaterialPropertyBlock block_;
    // Which slots hold copies this renderer made; a clone does not own its source's copies.
    std::vector<std::weak_ptr<Material>> owned_;
    bool Owns(const Material* m) const;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    static void Describe(Schema<MeshFilter>& s);
};

class MeshRenderer : public Renderer {
public:
    Bounds bounds() const override;
    static void Describe(Schema<MeshRenderer>& s);
};

// A new object with a mesh filter for the shape and a mesh renderer with a lit white
// material (no collider: physics adds its own).
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = "");

}  // namespace engine
