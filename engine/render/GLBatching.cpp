// The GL backend's batching: opaque mesh renderers that share a mesh, materials, lights and
// winding are drawn together, small meshes merged into one world-space mesh and the rest
// instanced. Called by GLBackend::DrawCamera for each camera's opaque pass.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include "engine/render/GLInternal.h"
#include "engine/render/Shader.h"

namespace engine {

namespace gl {

bool GLBackend::PrepareMesh(MeshRenderer& r, const Bounds& b, MeshDraw& out) {
    MeshFilter* f = r.GetComponent<MeshFilter>();
    if (!f || !f->mesh || f->mesh->vertices.empty() || r.sharedMaterials.empty()) return false;
    out.renderer = &r;
    // The level of detail follows the projected radius of the round shape (its largest
    // half-extent: a sphere's own radius), which does not change as the object turns, so
    // a spinning limb does not flicker between levels. The box's corner distance would
    // make a sphere seem 1.7 times its size and keep every far husk at a finer level than
    // its pixels show.
    Vector3 sc = r.transform()->lossyScale();
    const Vector3 e = f->mesh->bounds().extents;
    float radius = std::max({e.x, e.y, e.z}) * std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)});
    float distance = (b.center - cameraPos_).magnitude();
    float pixelRadius = lodOrthographic_ ? radius * lodScale_
                        : distance > radius ? radius * lodScale_ / distance : std::numeric_limits<float>::max();
    out.mesh = EnsureMesh(f->mesh->DetailFor(pixelRadius));
    out.lights = PickLights(r, b);
    // A mirrored transform turns the winding over.
    out.mirrored = sc.x * sc.y * sc.z < 0;
    out.nearest = std::sqrt(b.SqrDistance(cameraPos_));
    out.instance = MakeInstance(r.transform()->localToWorldMatrix());
    return true;
}

bool GLBackend::SameBatch(const MeshDraw& a, const MeshDraw& b) {
    if (a.mesh != b.mesh || a.mirrored != b.mirrored || !(a.lights == b.lights)) return false;
    // Values of one renderer's own apply to it alone.
    if (a.renderer->HasPropertyBlock() || b.renderer->HasPropertyBlock()) return false;
    return a.renderer->sharedMaterials == b.renderer->sharedMaterials;
}

void GLBackend::DrawMerged(const MeshDraw* first, size_t count) {
    const MeshRenderer& r = *first->renderer;
    const GlMesh* g = first->mesh;
    const size_t n = g->vertices.size();
    mergedVerts_.resize(n * count);
    for (size_t k = 0; k < count; ++k) {
        const Instance& in = first[k].instance;
        const float* M = in.model;  // column by column
        const float* N = in.normal;
        Vertex* out = &mergedVerts_[k * n];
        for (size_t i = 0; i < n; ++i) {
            const Vertex& v = g->vertices[i];
            Vertex w = v;
            for (int a = 0; a < 3; ++a) {
                w.pos[a] = M[a] * v.pos[0] + M[4 + a] * v.pos[1] + M[8 + a] * v.pos[2] + M[12 + a];
                w.normal[a] = N[a] * v.normal[0] + N[3 + a] * v.normal[1] + N[6 + a] * v.normal[2];
            }
            out[i] = w;
        }
    }
    mergedIndices_.clear();
    std::vector<std::pair<size_t, GLsizei>> ranges;
    for (const auto& tris : g->triangles) {
        size_t start = mergedIndices_.size();
        for (size_t k = 0; k < count; ++k) {
            uint32_t base = static_cast<uint32_t>(k * n);
            for (uint32_t i : tris) mergedIndices_.push_back(base + i);
        }
        ranges.push_back({start * sizeof(uint32_t), static_cast<GLsizei>(mergedIndices_.size() - start)});
    }
    glFrontFace(first->mirrored ? GL_CCW : GL_CW);
    UploadDynamic(mergedVerts_, mergedIndices_);
    for (size_t i = 0; i < ranges.size(); ++i) {
        Material* m = i < r.sharedMaterials.size() ? r.sharedMaterials[i].get() : r.sharedMaterials.back().get();
        if (!m || ranges[i].second == 0) continue;
        bool lit = !m->shader() || m->shader()->kind() == ShaderKind::Lit;
        if (!BindMaterial(r, *m, lit ? &first->lights : nullptr, nullptr)) continue;
        glDrawElements(GL_TRIANGLES, ranges[i].second, GL_UNSIGNED_INT, reinterpret_cast<void*>(ranges[i].first));
        CountDraw();
    }
    glFrontFace(GL_CW);
}

void GLBackend::DrawMeshes(const MeshDraw* first, size_t count) {
    const MeshRenderer& r = *first->renderer;
    GlMesh* g = first->mesh;
    if (count > 1 && !g->vertices.empty()) {
        DrawMerged(first, count);
        return;
    }
    instances_.resize(count);
    for (size_t i = 0; i < count; ++i) instances_[i] = first[i].instance;
    GLuint buffer = StreamBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
    glFrontFace(first->mirrored ? GL_CCW : GL_CW);
    glBindVertexArray(g->vao);
    BindInstanceAttributes(buffer);
    for (size_t i = 0; i < g->submeshes.size(); ++i) {
        Material* m = i < r.sharedMaterials.size() ? r.sharedMaterials[i].get() : r.sharedMaterials.back().get();
        if (!m) continue;
        bool lit = !m->shader() || m->shader()->kind() == ShaderKind::Lit;
        if (!BindMaterial(r, *m, lit ? &first->lights : nullptr, nullptr)) continue;
        glDrawElementsInstanced(GL_TRIANGLES, g->submeshes[i].second, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(g->submeshes[i].first), static_cast<GLsizei>(count));
        CountDraw();
    }
    glFrontFace(GL_CW);
}

void GLBackend::SortOpaque() {
    // Opaque order does not change the picture (the depth test decides), so it follows
    // state: shader, then material, then mesh, which also puts batch members side by side.
    std::sort(opaqueDraws_.begin(), opaqueDraws_.end(), [](const MeshDraw& a, const MeshDraw& b) {
        const auto& ma = a.renderer->sharedMaterials;
        const auto& mb = b.renderer->sharedMaterials;
        auto kind = [](const Material* m) { return m && m->shader() ? static_cast<int>(m->shader()->kind()) : -1; };
        if (kind(ma[0].get()) != kind(mb[0].get())) return kind(ma[0].get()) < kind(mb[0].get());
        if (ma.size() != mb.size()) return ma.size() < mb.size();
        for (size_t i = 0; i < ma.size(); ++i)
            if (ma[i] != mb[i]) return std::less<const Material*>()(ma[i].get(), mb[i].get());
        if (a.mesh != b.mesh) return std::less<const GlMesh*>()(a.mesh, b.mesh);
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        if (a.lights.count != b.lights.count) return a.lights.count < b.lights.count;
        for (int i = 0; i < a.lights.count; ++i)
            if (a.lights.lights[i] != b.lights.lights[i])
                return std::less<const Light*>()(a.lights.lights[i], b.lights.lights[i]);
        // Renderers with their own values are drawn alone; keep them apart deterministically.
        bool ownA = a.renderer->HasPropertyBlock(), ownB = b.renderer->HasPropertyBlock();
        if (ownA != ownB) return ownA < ownB;
        // Near to far inside a batch: a merged mesh keeps its members' order, so its near
        // triangles fill the depth buffer before the ones they hide are shaded.
        return a.nearest < b.nearest;
    });
}

// Runs of neighbours that make one batch are drawn by one call each, the run with the
// nearest member first: the software GPU tests depth before shading a block of pixels, so
// a wall drawn before what stands behind it saves the hidden pixels' lighting.
void GLBackend::DrawOpaque() {
    opaqueRuns_.clear();
    for (size_t i = 0; i < opaqueDraws_.size();) {
        size_t j = i + 1;
        while (j < opaqueDraws_.size() && SameBatch(opaqueDraws_[i], opaqueDraws_[j])) ++j;
        opaqueRuns_.push_back({i, j - i, opaqueDraws_[i].nearest});
        i = j;
    }
    std::stable_sort(opaqueRuns_.begin(), opaqueRuns_.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
    for (const Run& r : opaqueRuns_) DrawMeshes(&opaqueDraws_[r.first], r.count);
}

}  // namespace gl

}  // namespace engine
