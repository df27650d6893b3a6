// Internal to the GL backend (GLBackend.cpp, GLBatching.cpp): the GPU-side records of
// textures and meshes, the vertex and instance layouts, and the backend class itself. Not
// for use outside engine/render.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/core/Geometry.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class ParticleSystem;
class SpriteRenderer;

namespace gl {

// Forward lighting: each surface takes the lights that reach it, directional ones first,
// then the nearest; more than this many on one surface are left out.
constexpr int kMaxLights = 8;
// Copies of a mesh this small are merged into one world-space mesh on the CPU and drawn at
// once: a software GPU (and many phone drivers) pays a set cost per drawn instance that
// outweighs transforming a few dozen vertices here. A husk's limbs at a distance qualify;
// a full-detail sphere (about 400 vertices) is drawn instanced instead.
constexpr int kMergeMaxVertices = 160;

// Compiled once per combination of the features a draw uses (the flags below, as #defines):
// on a software GPU every sample and loop costs on every pixel, so a plain untextured
// wall does not pay for textures, glow, fog or the under-water tint it does not have. Lit
// variants are built once more for each count of lights of each kind they are given.
enum SurfaceFeature {
    kFeatureLit = 1,
    kFeatureMainTex = 2,
    kFeatureEmissive = 4,
    kFeatureEmissiveTex = 8,
    kFeatureFog = 16,
    kFeatureUnderwater = 32
};
constexpr int kSurfaceFeatureBits = 6;
constexpr int kSurfaceFeatureCombos = 1 << kSurfaceFeatureBits;

struct Token {
    bool alive = true;
};

struct GlTexture : GpuResource {
    std::weak_ptr<Token> owner;
    GLuint tex = 0, fbo = 0, depth = 0;
    uint64_t version = 0;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Repeat;
    ~GlTexture() override {
        auto t = owner.lock();
        if (!t || !t->alive) return;  // the context went first and took these with it
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (tex) glDeleteTextures(1, &tex);
    }
};

struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
};

struct GlMesh : GpuResource {
    std::weak_ptr<Token> owner;
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    std::vector<std::pair<size_t, GLsizei>> submeshes;  // byte offset, index count
    // Small meshes keep their vertices and triangles on the CPU too, for merging copies.
    std::vector<Vertex> vertices;
    std::vector<std::vector<uint32_t>> triangles;
    ~GlMesh() override {
        auto t = owner.lock();
        if (!t || !t->alive) return;
        if (ebo) glDeleteBuffers(1, &ebo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

inline Vertex MakeVertex(Vector3 p, Vector3 n, Vector2 uv, Color c) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
}

struct Program {
    GLuint id = 0;
    bool failed = false;
    // Names are string literals, so their address is the key: asking the driver by name
    // on every draw was a measurable share of a crowded frame.
    GLint Loc(const char* name) const {
        auto it = locations.find(name);
        if (it == locations.end()) it = locations.emplace(name, glGetUniformLocation(id, name)).first;
        return it->second;
    }
    mutable std::unordered_map<const char*, GLint> locations;
};

// A surface variant with what it was last given, so that shared values are set once per
// camera and light lists once per change.
struct SurfaceProgram : Program {
    int viewStamp = -1;
    std::array<const void*, 8> lights{};
    int lightCount = -1;  // -1: none given yet
};

// One drawn copy of a mesh: its matrix and the matrix for its normals, laid out as the
// surface shader's per-instance attributes read them (column by column).
struct Instance {
    float model[16];
    float normal[9];
};

inline Instance MakeInstance(const Matrix4x4& model) {
    Instance in;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) in.model[c * 4 + r] = model.m[r][c];
    Matrix4x4 nm = model.inverse().transpose();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) in.normal[c * 3 + r] = nm.m[r][c];
    return in;
}

// Points the per-instance attributes of the bound vertex array at the instance buffer.
inline void BindInstanceAttributes(GLuint buffer) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offsetof(Instance, model) + c * 4 * sizeof(float)));
        glVertexAttribDivisor(4 + c, 1);
    }
    for (int c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(8 + c);
        glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offsetof(Instance, normal) + c * 3 * sizeof(float)));
        glVertexAttribDivisor(8 + c, 1);
    }
}

// Points the bound vertex array's per-vertex attributes at the bound array buffer.
inline void SetVertexLayout() {
    for (int i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// Vertex arrays without instance data (lines, particles, sprites) read the attributes'
// current values: the identity, since their vertices are already in world space.
inline void SetIdentityInstance() {
    for (int c = 0; c < 4; ++c) glVertexAttrib4f(4 + c, c == 0, c == 1, c == 2, c == 3);
    for (int c = 0; c < 3; ++c) glVertexAttrib3f(8 + c, c == 0, c == 1, c == 2);
}

// The six planes of a view-projection matrix, pointing inward (a, b, c, d with ax+by+cz+d >= 0 inside).
struct Frustum {
    float planes[6][4];
    explicit Frustum(const Matrix4x4& vp) {
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = planes[i * 2 + sign];
                for (int c = 0; c < 4; ++c) p[c] = vp.m[3][c] + (sign ? -vp.m[i][c] : vp.m[i][c]);
            }
    }
    // False only when the box lies wholly outside one plane.
    bool Overlaps(const Bounds& b) const {
        Vector3 lo = b.min(), hi = b.max();
        for (const auto& p : planes) {
            float x = p[0] > 0 ? hi.x : lo.x, y = p[1] > 0 ? hi.y : lo.y, z = p[2] > 0 ? hi.z : lo.z;
            if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0) return false;
        }
        return true;
    }
};

class GLBackend : public RenderBackend {
public:
    bool Init();
    ~GLBackend() override;
    bool draws() const override { return true; }
    bool gles() const override { return gles_; }
    void Render(RenderSystem& rs) override;
    // Read the frame before the window shows it: it may be drawn straight into the window's
    // back buffer, whose content a buffer swap leaves undefined (the game and the tests do).
    bool ReadScreen(PixelImage& out) override;
    bool ReadTexture(const RenderTexture& target, PixelImage& out) override;

private:
    struct Item {
        Renderer* renderer;
        Material* material;
        float distance;
    };
    // The lights that reach one renderer, directional ones first, then the nearest, with
    // the spots among those moved last.
    struct LightSet {
        std::array<Light*, kMaxLights> lights{};
        int count = 0;
        int directional = 0, spots = 0;  // of count
        bool operator==(const LightSet& o) const {
            return count == o.count && std::equal(lights.begin(), lights.begin() + count, o.lights.begin());
        }
    };
    // A mesh renderer ready to draw; neighbours with the same mesh, materials, lights and
    // winding are drawn by one instanced call.
    struct MeshDraw {
        MeshRenderer* renderer;
        GlMesh* mesh;
        LightSet lights;
        bool mirrored;
        float nearest;  // from the camera to the bounds, 0 inside them
        Instance instance;
    };

    void EnsureScreen(int w, int h);
    void EnsureScene();
    GLuint TextureId(const std::shared_ptr<Texture>& t);
    GlTexture* EnsureTexture(const Texture& t);
    GlMesh* EnsureMesh(const Mesh& m);
    void DrawCamera(RenderSystem& rs, Camera& cam);
    void DrawSky(Camera& cam, const Matrix4x4& viewProj);
    // Lit with the given lights, unlit without. False when the shader variant it needs does
    // not build here (logged once).
    bool BindMaterial(const Renderer& r, const Material& m, const LightSet* lights,
                      const std::shared_ptr<Texture>& overrideTex);
    LightSet PickLights(const Renderer& r, const Bounds& b) const;
    void BindLights(const LightSet& set);
    bool PrepareMesh(MeshRenderer& r, const Bounds& b, MeshDraw& out);
    void DrawMeshes(const MeshDraw* first, size_t count);
    void DrawMerged(const MeshDraw* first, size_t count);
    static bool SameBatch(const MeshDraw& a, const MeshDraw& b);
    // Orders this camera's opaque draws so batch members sit side by side, then draws them.
    void SortOpaque();
    void DrawOpaque();
    // Runs of opaque draws that make one batch: first index, count, nearest member.
    struct Run {
        size_t first, count;
        float nearest;
    };
    std::vector<Run> opaqueRuns_;
    void EnterPhase(RenderPhase p);
    void CountDraw();
    void DrawDynamic(const std::vector<Vertex>& verts, const std::vector<uint32_t>& indices);
    void DrawLine(const std::vector<Vector3>& pts, bool loop, Camera& cam, const std::function<float(float)>& width,
                  const std::function<Color(float)>& color);
    void DrawParticles(ParticleSystem& ps, Camera& cam);
    void DrawSprite(SpriteRenderer& s);
    void DrawOverlay(RenderSystem& rs);
    void DrawWorldPanels(RenderSystem& rs, Camera& cam);
    // True when the frame can be drawn straight into the window's framebuffer: its size is
    // the screen's, so no copy scales it, and no depth has to pass between pictures.
    bool DrawsToWindow(const std::vector<Camera*>& cameras, bool precision) const;
    void Present();
    bool ReadFramebuffer(GLuint fbo, int w, int h, PixelImage& out);

    std::shared_ptr<Token> token_ = std::make_shared<Token>();
    RenderStats* stats_ = nullptr;
    bool timing_ = false;
    RenderPhase phase_ = RenderPhase::Opaque;
    std::chrono::steady_clock::time_point phaseStart_;
    // Buffers written while drawing take a fresh one each time, reused from the next frame
    // on: writing again into one a queued draw still reads makes the driver finish the
    // queue first, which on a software GPU means a pass over every tile of the screen.
    std::vector<GLuint> streamBuffers_;
    size_t streamNext_ = 0;
    GLuint StreamBuffer();
    void UploadDynamic(const std::vector<Vertex>& verts, const std::vector<uint32_t>& indices);
    std::vector<Instance> instances_;
    std::vector<MeshDraw> opaqueDraws_;
    std::vector<Light*> viewLights_;  // the lights that can reach what this camera sees
    std::vector<OverlayVertex> overlayVerts_;
    std::vector<Vertex> mergedVerts_;
    std::vector<uint32_t> mergedIndices_;
    std::vector<Vertex> panelVerts_;
    std::vector<uint32_t> panelIndices_;
    std::vector<std::pair<std::shared_ptr<Texture>, size_t>> runs_;  // texture, vertex count

    // Writes `source` quantised to the colour precision into `fbo`, w by h pixels.
    void ApplyColorPrecision(GLuint source, GLuint fbo, int w, int h);
    // Quantises a camera's render target in place, at the target's own size.
    void QuantiseTarget(const RenderTexture& target);
    void EnsureScratch(int w, int h);

    void DrawOutlines(Camera& cam);
    Program sky_, overlay_, precision_, outline_;
    // The surface shader's variants, linked on first use, and the one in use.
    std::unordered_map<int, SurfaceProgram> surfaces_;
    SurfaceProgram* surface_ = nullptr;
    bool UseSurface(int features, const LightSet& lights);
    // Any other program: the surface variant in use must be bound again after it.
    void UseProgram(const Program& p) {
        glUseProgram(p.id);
        surface_ = nullptr;
    }
    Matrix4x4 viewProj_;
    int viewStamp_ = 0;  // which camera's values the variants hold
    GLuint screenFbo_ = 0, screenTex_ = 0, screenDepth_ = 0;
    // Where this frame's finished picture goes: the window's framebuffer (0), or the
    // screen picture that Present then copies (scaled) into the window.
    GLuint screenTarget_ = 0;
    // With colour precision on, cameras that draw to the screen draw here instead, and the
    // pass reads this picture while writing the screen's: no copy of the frame is needed.
    GLuint sceneFbo_ = 0, sceneTex_ = 0;
    GLuint drawFbo_ = 0;  // where the screen camera being drawn draws
    // A render target is copied here and quantised back into itself.
    GLuint scratchFbo_ = 0, scratchTex_ = 0;
    int scratchW_ = 0, scratchH_ = 0;
    int screenW_ = 0, screenH_ = 0;
    GLuint dynVao_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0;
    GLuint skyVao_ = 0;
    std::shared_ptr<Texture2D> particleTex_;
    bool drewFrame_ = false;
    Vector3 cameraPos_;
    float lodScale_ = 1;
    bool lodOrthographic_ = false;
    float colorPrecision_ = 0;
    bool gles_ = false;     // the context is OpenGL ES 3
    std::string header_;  // the version and precision lines every shader starts with
};

}  // namespace gl

}  // namespace engine
