/*
 * Registers renderers with the render system while enabled, and manages which of their materials
 * are shared and which are their own. The slots in sharedMaterials are the one place materials are
 * held; owned_ only remembers, by weak pointer, which of them belong to this renderer. material()
 * and materials() consult it to copy a shared slot once and then return the same copy.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include "engine/render/RenderSystem.h"
#include "engine/scene/Schema.h"

namespace engine {

void Renderer::OnEnable() { RenderSystem::Get().Add(this); }

void Renderer::OnDisable() {
    // Find is used instead of Get because the engine may already be gone when a renderer is
    // disabled.
    if (RenderSystem* r = RenderSystem::Find()) r->Remove(this);
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials[0] = std::move(m);
}

bool Renderer::Owns(const Material* m) const {
    if (!m) return false;
    for (auto& w : owned_)
        if (w.lock().get() == m) return true;
    return false;
}

std::shared_ptr<Material> Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
    auto& slot = sharedMaterials[0];
    if (!slot) slot = std::make_shared<Material>();
    // The first call replaces the shared material with a copy, "Rock" becoming "Rock (Instance)";
    // later calls find that copy owned and return it.
    if (!Owns(slot.get())) {
        auto copy = std::make_shared<Material>(*slot);
        copy->assetName = slot->assetName + " (Instance)";
        slot = copy;
        owned_.push_back(slot);
    }
    return slot;
}

// Slots are treated one by one, so one shared material in two slots becomes two copies. The
// returned vector is itself a copy: replacing its elements does not change the slots.
std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (auto& slot : sharedMaterials) {
        if (!slot) slot = std::make_shared<Material>();
        if (!Owns(slot.get())) {
            auto copy = std::make_shared<Material>(*slot);
            copy->assetName = slot->assetName + " (Instance)";
            slot = copy;
            owned_.push_back(slot);
        }
    }
    return sharedMaterials;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    SetSharedMaterial(m);
    // Marked as owned, so a later material() returns this very object without copying it.
    if (m && !Owns(m.get())) owned_.push_back(m);
}

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3::zero()); }

void Renderer::Describe(Schema<Renderer>& s) {
    s.field("materials", &Renderer::sharedMaterials).field("sortingOrder", &Renderer::sortingOrder);
}

void MeshFilter::Describe(Schema<MeshFilter>& s) { s.field("mesh", &MeshFilter::mesh); }

Bounds MeshRenderer::bounds() const {
    MeshFilter* f = GetComponent<MeshFilter>();
    if (!f || !f->mesh) return Renderer::bounds();
    Bounds local = f->mesh->bounds();
    Matrix4x4 m = transform()->localToWorldMatrix();
    Vector3 lo = local.min(), hi = local.max();
    // Starts from a transformed corner, not an empty box, which could pull the world origin into
    // the result.
    Bounds out(m.MultiplyPoint3x4(lo), Vector3::zero());
    // The three bits of i choose low or high on x, y and z: i = 5 takes hi.x, lo.y, hi.z. A
    // rotated box needs all eight corners, as any of them may end up outermost.
    for (int i = 0; i < 8; ++i)
        out.Encapsulate(m.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return out;
}

void MeshRenderer::Describe(Schema<MeshRenderer>& s) { s.inherit<Renderer>(); }

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name) {
    // Must follow the order of PrimitiveType, whose value is the index.
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    GameObject* go = GameObject::Create(name.empty() ? names[static_cast<int>(type)] : name);
    go->AddComponent<MeshFilter>()->mesh = Mesh::Primitive(type);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(Shader::lit()));
    return go;
}

ENGINE_REGISTER(MeshFilter);
ENGINE_REGISTER(MeshRenderer);

}  // namespace engine
