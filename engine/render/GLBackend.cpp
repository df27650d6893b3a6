#include "engine/render/GLBackend.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {

// Forward lighting: each surface takes the lights that reach it, directional ones first,
// then the nearest; more than this many on one surface are left out.
constexpr int kMaxLights = 8;
// Materials at or above this queue are drawn after the opaque ones, blended, far to near.
constexpr int kTransparentQueue = 2500;
constexpr int kParticleTextureSize = 32;

const char* kSurfaceVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform float uVertexWarping;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
noperspective out vec2 vUvAffine;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vUvAffine = aUv;
    vColor = aColor;
    vec4 clip = uViewProj * world;
    // Vertex warping: screen positions snap to a coarse grid, the retro wobble.
    if (uVertexWarping > 0.0 && clip.w > 0.0) {
        vec2 ndc = clip.xy / clip.w;
        ndc = floor(ndc * uVertexWarping + 0.5) / uVertexWarping;
        clip.xy = ndc * clip.w;
    }
    gl_Position = clip;
}
)";

const char* kSurfaceFS = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
noperspective in vec2 vUvAffine;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform float uTextureWarping;
uniform int uLit;
uniform vec3 uAmbient;
uniform vec4 uEmissive;
uniform sampler2D uEmissiveTex;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, w: 0 directional, 1 point, 2 spot
uniform vec4 uLightDir[8];    // direction the light shines, w: cosine of the cone's edge
uniform vec4 uLightColor[8];  // colour times intensity, w: range
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec4 uFogColor;
uniform vec3 uFogParams;      // start, end, density
out vec4 fragColor;

void main() {
    // Texture warping blends toward affine mapping, which swims on slanted surfaces.
    vec2 uv = mix(vUv, vUvAffine, clamp(uTextureWarping, 0.0, 1.0));
    vec4 base = texture(uMainTex, uv) * uColor * vColor;
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        vec3 light = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            vec3 toLight;
            float atten = 1.0;
            if (uLightPos[i].w < 0.5) {
                toLight = -uLightDir[i].xyz;
            } else {
                vec3 d = uLightPos[i].xyz - vWorld;
                float dist = length(d);
                toLight = d / max(dist, 1e-4);
                float r = clamp(dist / max(uLightColor[i].w, 1e-4), 0.0, 1.0);
                atten = (1.0 - r * r) * (1.0 - r * r);
                if (uLightPos[i].w > 1.5) {
                    float c = dot(-toLight, uLightDir[i].xyz);
                    atten *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.2), c);
                }
            }
            light += uLightColor[i].rgb * max(dot(n, toLight), 0.0) * atten;
        }
        rgb = rgb * light + uEmissive.rgb * texture(uEmissiveTex, uv).rgb;
    }
    if (uFogMode != 0) {
        float d = length(vWorld - uCameraPos);
        float f;
        if (uFogMode == 1) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogParams.z * d);
        else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
        rgb = mix(uFogColor.rgb, rgb, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

const char* kSkyVS = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vFar;
out vec3 vNear;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vFar = far.xyz / far.w;
    vNear = near.xyz / near.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFS = R"(#version 330 core
in vec3 vFar;
in vec3 vNear;
uniform vec4 uTint;
uniform vec4 uHorizon;
uniform vec4 uGround;
uniform float uExposure;
uniform float uRotation;
uniform int uHasTexture;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vFar - vNear);
    vec3 c;
    if (uHasTexture != 0) {
        // A panorama around the vertical axis, turned by the rotation in degrees.
        float yaw = atan(d.x, d.z) + radians(uRotation);
        vec2 uv = vec2(fract(yaw / 6.2831853 + 0.5), acos(clamp(-d.y, -1.0, 1.0)) / 3.14159265);
        c = texture(uMainTex, uv).rgb * uTint.rgb;
    } else if (d.y >= 0.0) {
        c = mix(uHorizon.rgb, uTint.rgb, pow(d.y, 0.5));
    } else {
        c = mix(uHorizon.rgb, uGround.rgb, pow(-d.y, 0.35));
    }
    c *= uExposure;
    fragColor = vec4(c, 1.0);
}
)";

// Colour precision: the finished 3D picture keeps only that many levels per channel.
const char* kPrecisionVS = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPrecisionFS = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform float uLevels;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv);
    float steps = uLevels - 1.0;
    fragColor = vec4(floor(clamp(c.rgb, 0.0, 1.0) * steps + 0.5) / steps, c.a);
}
)";

const char* kOverlayVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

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

struct GlMesh : GpuResource {
    std::weak_ptr<Token> owner;
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t version = 0;
    std::vector<std::pair<size_t, GLsizei>> submeshes;  // byte offset, index count
    ~GlMesh() override {
        auto t = owner.lock();
        if (!t || !t->alive) return;
        if (ebo) glDeleteBuffers(1, &ebo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
};

struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
};

Vertex MakeVertex(Vector3 p, Vector3 n, Vector2 uv, Color c) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
}

struct Program {
    GLuint id = 0;
    GLint Loc(const char* name) const { return glGetUniformLocation(id, name); }
};

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& p, const char* vs, const char* fs, const char* what) {
    std::string error;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!v || !f) {
        Log::Error(std::string("the ") + what + " shader does not compile: " + error);
        if (v) glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Log::Error(std::string("the ") + what + " shader does not link: " + log);
        return false;
    }
    return true;
}

void SetMatrix(GLint loc, const Matrix4x4& m) { glUniformMatrix4fv(loc, 1, GL_TRUE, &m.m[0][0]); }

void SetColor(GLint loc, Color c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

// What lines and trails without a material of their own draw with.
Material& DefaultLineMaterial() {
    static const std::shared_ptr<Material> m = Material::Create("Line");
    return *m;
}

class GLBackend : public RenderBackend {
public:
    bool Init();
    ~GLBackend() override;
    bool draws() const override { return true; }
    void Render(RenderSystem& rs) override;
    bool ReadScreen(PixelImage& out) override;
    bool ReadTexture(const RenderTexture& target, PixelImage& out) override;

private:
    struct Item {
        Renderer* renderer;
        Material* material;
        float distance;
    };

    void EnsureScreen(int w, int h);
    GLuint TextureId(const std::shared_ptr<Texture>& t);
    GlTexture* EnsureTexture(const Texture& t);
    GlMesh* EnsureMesh(const Mesh& m);
    void DrawCamera(RenderSystem& rs, Camera& cam);
    void DrawSky(Camera& cam, const Matrix4x4& viewProj);
    void BindMaterial(const Renderer& r, const Material& m, bool lit, const std::shared_ptr<Texture>& overrideTex);
    void BindLights(RenderSystem& rs, const Renderer& r);
    void DrawMesh(RenderSystem& rs, MeshRenderer& r, Camera& cam);
    void DrawDynamic(const std::vector<Vertex>& verts, const std::vector<uint32_t>& indices);
    void DrawLine(const std::vector<Vector3>& pts, bool loop, Camera& cam, const std::function<float(float)>& width,
                  const std::function<Color(float)>& color);
    void DrawParticles(ParticleSystem& ps, Camera& cam);
    void DrawSprite(SpriteRenderer& s);
    void DrawOverlay(RenderSystem& rs);
    void Present();
    bool ReadFramebuffer(GLuint fbo, int w, int h, PixelImage& out);

    std::shared_ptr<Token> token_ = std::make_shared<Token>();
    void ApplyColorPrecision();

    Program surface_, sky_, overlay_, precision_;
    GLuint scratchTex_ = 0;
    GLuint screenFbo_ = 0, screenTex_ = 0, screenDepth_ = 0;
    int screenW_ = 0, screenH_ = 0;
    GLuint dynVao_ = 0, dynVbo_ = 0, dynEbo_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0;
    GLuint skyVao_ = 0;
    std::shared_ptr<Texture2D> particleTex_;
    bool drewFrame_ = false;
    Vector3 cameraPos_;
    float colorPrecision_ = 0;
};

bool GLBackend::Init() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        Log::Error("cannot draw: no OpenGL context is current");
        return false;
    }
    if (!Link(surface_, kSurfaceVS, kSurfaceFS, "surface") || !Link(sky_, kSkyVS, kSkyFS, "sky") ||
        !Link(overlay_, kOverlayVS, kOverlayFS, "overlay") || !Link(precision_, kPrecisionVS, kPrecisionFS, "colour precision"))
        return false;
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynEbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynEbo_);
    for (int i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(0);

    // Untextured particles are soft round dots rather than squares.
    std::vector<uint8_t> dot(kParticleTextureSize * kParticleTextureSize * 4);
    for (int y = 0; y < kParticleTextureSize; ++y)
        for (int x = 0; x < kParticleTextureSize; ++x) {
            float dx = (x + 0.5f) / kParticleTextureSize * 2 - 1, dy = (y + 0.5f) / kParticleTextureSize * 2 - 1;
            float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
            uint8_t* p = &dot[(y * kParticleTextureSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::min(1.0f, a * 2.0f) * 255.0f);
        }
    particleTex_ = Texture2D::FromPixels(kParticleTextureSize, kParticleTextureSize, dot.data());
    return true;
}

GLBackend::~GLBackend() {
    particleTex_.reset();
    // Without a context the driver has already freed everything with it.
    if (!SDL_GL_GetCurrentContext()) {
        token_->alive = false;
        return;
    }
    if (screenFbo_) glDeleteFramebuffers(1, &screenFbo_);
    if (screenTex_) glDeleteTextures(1, &screenTex_);
    if (screenDepth_) glDeleteRenderbuffers(1, &screenDepth_);
    GLuint bufs[] = {dynVbo_, dynEbo_, overlayVbo_};
    glDeleteBuffers(3, bufs);
    GLuint vaos[] = {dynVao_, overlayVao_, skyVao_};
    glDeleteVertexArrays(3, vaos);
    if (scratchTex_) glDeleteTextures(1, &scratchTex_);
    for (GLuint p : {surface_.id, sky_.id, overlay_.id, precision_.id})
        if (p) glDeleteProgram(p);
    token_->alive = false;
}

void GLBackend::EnsureScreen(int w, int h) {
    if (screenFbo_ && w == screenW_ && h == screenH_) return;
    if (!screenFbo_) {
        glGenFramebuffers(1, &screenFbo_);
        glGenTextures(1, &screenTex_);
        glGenRenderbuffers(1, &screenDepth_);
    }
    screenW_ = w;
    screenH_ = h;
    glBindTexture(GL_TEXTURE_2D, screenTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, screenTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, screenDepth_);
    drewFrame_ = false;
}

void ApplySampling(const Texture& t, GlTexture& g, bool mipmapped) {
    GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = t.filterMode == FilterMode::Point ? GL_NEAREST
                : (t.filterMode == FilterMode::Trilinear && mipmapped) ? GL_LINEAR_MIPMAP_LINEAR
                                                                        : GL_LINEAR;
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.filter = t.filterMode;
    g.wrap = t.wrapMode;
}

GlTexture* GLBackend::EnsureTexture(const Texture& t) {
    auto* g = dynamic_cast<GlTexture*>(t.gpu.get());
    if (g && g->owner.lock() != token_) g = nullptr;  // made by an earlier context
    if (!g) {
        auto fresh = std::make_unique<GlTexture>();
        fresh->owner = token_;
        glGenTextures(1, &fresh->tex);
        g = fresh.get();
        t.gpu = std::move(fresh);
    }
    glBindTexture(GL_TEXTURE_2D, g->tex);
    if (g->version != t.version()) {
        g->version = t.version();
        if (auto* t2 = dynamic_cast<const Texture2D*>(&t)) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t2->pixels().data());
            if (t.filterMode == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
            ApplySampling(t, *g, true);
        } else if (auto* rt = dynamic_cast<const RenderTexture*>(&t)) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->width(), rt->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            ApplySampling(t, *g, false);
            if (!g->fbo) glGenFramebuffers(1, &g->fbo);
            if (!g->depth) glGenRenderbuffers(1, &g->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt->width(), rt->height());
            GLint previous = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
            glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->tex, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g->depth);
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        }
    } else if (g->filter != t.filterMode || g->wrap != t.wrapMode) {
        ApplySampling(t, *g, dynamic_cast<const Texture2D*>(&t) != nullptr);
    }
    return g;
}

GLuint GLBackend::TextureId(const std::shared_ptr<Texture>& t) {
    return EnsureTexture(t ? *t : *Texture2D::white())->tex;
}

GlMesh* GLBackend::EnsureMesh(const Mesh& m) {
    auto* g = dynamic_cast<GlMesh*>(m.gpu.get());
    if (g && g->owner.lock() != token_) g = nullptr;
    if (!g) {
        auto fresh = std::make_unique<GlMesh>();
        fresh->owner = token_;
        glGenVertexArrays(1, &fresh->vao);
        glGenBuffers(1, &fresh->vbo);
        glGenBuffers(1, &fresh->ebo);
        g = fresh.get();
        m.gpu = std::move(fresh);
    }
    glBindVertexArray(g->vao);
    if (g->version != m.version()) {
        g->version = m.version();
        std::vector<Vertex> verts(m.vertices.size());
        for (size_t i = 0; i < verts.size(); ++i)
            verts[i] = MakeVertex(m.vertices[i], i < m.normals.size() ? m.normals[i] : Vector3::up(),
                                  i < m.uv.size() ? m.uv[i] : Vector2::zero(), i < m.colors.size() ? m.colors[i] : Color::white());
        std::vector<uint32_t> indices;
        g->submeshes.clear();
        for (auto& sub : m.submeshes) {
            g->submeshes.push_back({indices.size() * sizeof(uint32_t), static_cast<GLsizei>(sub.size())});
            for (uint32_t i : sub) indices.push_back(i < verts.size() ? i : 0);
        }
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        for (int i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    }
    return g;
}

void GLBackend::Render(RenderSystem& rs) {
    EnsureScreen(rs.screenWidth(), rs.screenHeight());
    const ShaderValue* cp = Shader::FindGlobal(Shader::PropertyToID("_ColorPrecision"));
    colorPrecision_ = cp ? ShaderValueAsFloat(*cp) : 0.0f;
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screenW_, screenH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* cam : rs.SortedCameras())
        if (cam->isActiveAndEnabled()) DrawCamera(rs, *cam);
    if (colorPrecision_ > 1) ApplyColorPrecision();
    DrawOverlay(rs);
    glBindVertexArray(0);
    drewFrame_ = true;
    Present();
}

void GLBackend::DrawCamera(RenderSystem& rs, Camera& cam) {
    int targetW = screenW_, targetH = screenH_;
    if (cam.targetTexture) {
        GlTexture* g = EnsureTexture(*cam.targetTexture);
        glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
        targetW = cam.targetTexture->width();
        targetH = cam.targetTexture->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    }
    Rect pr = cam.pixelRect();
    int x = static_cast<int>(std::lround(pr.x)), y = static_cast<int>(std::lround(pr.y));
    int w = std::min(targetW - x, static_cast<int>(std::lround(pr.width)));
    int h = std::min(targetH - y, static_cast<int>(std::lround(pr.height)));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Matrix4x4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    bool drawSky = cam.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox;
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
    if (drawSky) DrawSky(cam, viewProj);

    cameraPos_ = cam.transform()->position();
    Vector3 forward = cam.transform()->forward();
    std::vector<Item> opaque, blended;
    for (Renderer* r : rs.renderers()) {
        if (!r->isActiveAndEnabled() || !cam.cullingMask.Contains(r->gameObject()->layer())) continue;
        std::shared_ptr<Material> m = r->sharedMaterial();
        Material* mat = m.get();
        if (!mat && dynamic_cast<MeshRenderer*>(r)) continue;
        float dist = Vector3::Dot(r->bounds().center - cameraPos_, forward);
        bool transparent = !dynamic_cast<MeshRenderer*>(r) || (mat && mat->renderQueue >= kTransparentQueue);
        (transparent ? blended : opaque).push_back({r, mat, dist});
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.distance > b.distance;
    });

    glUseProgram(surface_.id);
    SetMatrix(surface_.Loc("uViewProj"), viewProj);
    glUniform3f(surface_.Loc("uCameraPos"), cameraPos_.x, cameraPos_.y, cameraPos_.z);
    glUniform3f(surface_.Loc("uAmbient"), RenderSettings::ambientLight.r, RenderSettings::ambientLight.g,
                RenderSettings::ambientLight.b);
    glUniform1i(surface_.Loc("uFogMode"), RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : 0);
    SetColor(surface_.Loc("uFogColor"), RenderSettings::fogColor);
    glUniform3f(surface_.Loc("uFogParams"), RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                RenderSettings::fogDensity);
    glUniform1i(surface_.Loc("uMainTex"), 0);
    glUniform1i(surface_.Loc("uEmissiveTex"), 1);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (Item& it : opaque) DrawMesh(rs, static_cast<MeshRenderer&>(*it.renderer), cam);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (Item& it : blended) {
        Renderer* r = it.renderer;
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            DrawMesh(rs, *mr, cam);
            continue;
        }
        // Ribbons and billboards have no back; both sides show.
        glDisable(GL_CULL_FACE);
        if (auto* line = dynamic_cast<LineRenderer*>(r)) {
            BindMaterial(*r, it.material ? *it.material : DefaultLineMaterial(), false, nullptr);
            DrawLine(line->WorldPositions(), line->loop, cam, [line](float t) { return line->WidthAt(t); },
                     [line](float t) { return line->ColorAt(t); });
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
            BindMaterial(*r, it.material ? *it.material : DefaultLineMaterial(), false, nullptr);
            DrawLine(trail->DrawPositions(), false, cam,
                     [trail](float t) { return Mathf::Lerp(trail->startWidth, trail->endWidth, t) * trail->widthMultiplier; },
                     [trail](float t) { return Color::Lerp(trail->startColor, trail->endColor, t); });
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
            DrawParticles(*ps, cam);
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            DrawSprite(*sprite);
        }
        glEnable(GL_CULL_FACE);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void GLBackend::DrawSky(Camera& cam, const Matrix4x4& viewProj) {
    Material& m = *RenderSettings::skybox;
    glUseProgram(sky_.id);
    SetMatrix(sky_.Loc("uInvViewProj"), viewProj.inverse());
    SetColor(sky_.Loc("uTint"), m.GetColor("_Tint"));
    SetColor(sky_.Loc("uHorizon"), m.GetColor("_HorizonColor"));
    SetColor(sky_.Loc("uGround"), m.GetColor("_GroundColor"));
    glUniform1f(sky_.Loc("uExposure"), m.HasProperty("_Exposure") ? m.GetFloat("_Exposure") : 1.0f);
    glUniform1f(sky_.Loc("uRotation"), m.GetFloat("_Rotation"));
    auto tex = m.mainTexture();
    glUniform1i(sky_.Loc("uHasTexture"), tex ? 1 : 0);
    glUniform1i(sky_.Loc("uMainTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(tex));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    (void)cam;
}

void GLBackend::BindMaterial(const Renderer& r, const Material& m, bool lit, const std::shared_ptr<Texture>& overrideTex) {
    static const int kColor = Shader::PropertyToID("_Color"), kMainTex = Shader::PropertyToID("_MainTex"),
                     kEmissiveColor = Shader::PropertyToID("_EmissiveColor"),
                     kEmissiveTex = Shader::PropertyToID("_EmissiveTex"),
                     kEmissiveIntensity = Shader::PropertyToID("_EmissiveIntensity"),
                     kTextureWarping = Shader::PropertyToID("_TextureWarping"),
                     kVertexWarping = Shader::PropertyToID("_VertexWarping");
    const MaterialPropertyBlock& block = r.propertyBlock();
    auto value = [&](int id) -> const ShaderValue* {
        if (const ShaderValue* v = block.Find(id)) return v;
        return m.Resolve(id);
    };
    auto color = [&](int id, Color fallback) {
        const ShaderValue* v = value(id);
        return v ? ShaderValueAsColor(*v, fallback) : fallback;
    };
    auto number = [&](int id, float fallback) {
        const ShaderValue* v = value(id);
        return v ? ShaderValueAsFloat(*v, fallback) : fallback;
    };
    auto texture = [&](int id) -> std::shared_ptr<Texture> {
        const ShaderValue* v = value(id);
        auto* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr;
        return t ? *t : nullptr;
    };
    SetColor(surface_.Loc("uColor"), color(kColor, Color::white()));
    glUniform1i(surface_.Loc("uLit"), lit ? 1 : 0);
    Color emissive = color(kEmissiveColor, Color::black()) * number(kEmissiveIntensity, 1.0f);
    glUniform4f(surface_.Loc("uEmissive"), emissive.r, emissive.g, emissive.b, 1);
    glUniform1f(surface_.Loc("uTextureWarping"), number(kTextureWarping, 0));
    glUniform1f(surface_.Loc("uVertexWarping"), number(kVertexWarping, 0));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, TextureId(texture(kEmissiveTex)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureId(overrideTex ? overrideTex : texture(kMainTex)));
}

void GLBackend::BindLights(RenderSystem& rs, const Renderer& r) {
    int layer = r.gameObject()->layer();
    Bounds b = r.bounds();
    struct Pick {
        Light* light;
        float order;
    };
    std::vector<Pick> picks;
    for (Light* l : rs.lights()) {
        if (!l->isActiveAndEnabled() || !l->cullingMask.Contains(layer) || l->intensity <= 0) continue;
        if (l->type == LightType::Directional) {
            picks.push_back({l, -1});
            continue;
        }
        float d = std::sqrt(b.SqrDistance(l->transform()->position()));
        if (d <= l->range) picks.push_back({l, d});
    }
    std::stable_sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& p) { return a.order < p.order; });
    int n = std::min(static_cast<int>(picks.size()), kMaxLights);
    float pos[kMaxLights * 4] = {}, dir[kMaxLights * 4] = {}, col[kMaxLights * 4] = {};
    for (int i = 0; i < n; ++i) {
        Light* l = picks[i].light;
        Vector3 p = l->transform()->position(), f = l->transform()->forward();
        float type = l->type == LightType::Directional ? 0.0f : (l->type == LightType::Point ? 1.0f : 2.0f);
        float cosEdge = std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        float* pp = &pos[i * 4];
        float* dd = &dir[i * 4];
        float* cc = &col[i * 4];
        pp[0] = p.x; pp[1] = p.y; pp[2] = p.z; pp[3] = type;
        dd[0] = f.x; dd[1] = f.y; dd[2] = f.z; dd[3] = cosEdge;
        cc[0] = l->color.r * l->intensity; cc[1] = l->color.g * l->intensity; cc[2] = l->color.b * l->intensity;
        cc[3] = l->range;
    }
    glUniform1i(surface_.Loc("uLightCount"), n);
    glUniform4fv(surface_.Loc("uLightPos"), kMaxLights, pos);
    glUniform4fv(surface_.Loc("uLightDir"), kMaxLights, dir);
    glUniform4fv(surface_.Loc("uLightColor"), kMaxLights, col);
}

void GLBackend::DrawMesh(RenderSystem& rs, MeshRenderer& r, Camera&) {
    MeshFilter* f = r.GetComponent<MeshFilter>();
    if (!f || !f->mesh || f->mesh->vertices.empty()) return;
    GlMesh* g = EnsureMesh(*f->mesh);
    Matrix4x4 model = r.transform()->localToWorldMatrix();
    Matrix4x4 nm = model.inverse().transpose();
    float normal[9] = {nm.m[0][0], nm.m[0][1], nm.m[0][2], nm.m[1][0], nm.m[1][1], nm.m[1][2], nm.m[2][0], nm.m[2][1], nm.m[2][2]};
    SetMatrix(surface_.Loc("uModel"), model);
    glUniformMatrix3fv(surface_.Loc("uNormalMat"), 1, GL_TRUE, normal);
    // A mirrored transform turns the winding over.
    Vector3 s = r.transform()->lossyScale();
    glFrontFace(s.x * s.y * s.z < 0 ? GL_CCW : GL_CW);
    BindLights(rs, r);
    glBindVertexArray(g->vao);
    for (size_t i = 0; i < g->submeshes.size(); ++i) {
        Material* m = i < r.sharedMaterials.size() ? r.sharedMaterials[i].get() : r.sharedMaterials.empty() ? nullptr : r.sharedMaterials.back().get();
        if (!m) continue;
        bool lit = !m->shader() || m->shader()->kind() == ShaderKind::Lit;
        BindMaterial(r, *m, lit, nullptr);
        glDrawElements(GL_TRIANGLES, g->submeshes[i].second, GL_UNSIGNED_INT, reinterpret_cast<void*>(g->submeshes[i].first));
    }
    glFrontFace(GL_CW);
}

void GLBackend::DrawDynamic(const std::vector<Vertex>& verts, const std::vector<uint32_t>& indices) {
    if (verts.empty() || indices.empty()) return;
    SetMatrix(surface_.Loc("uModel"), Matrix4x4::identity());
    float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    glUniformMatrix3fv(surface_.Loc("uNormalMat"), 1, GL_TRUE, identity);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
}

void GLBackend::DrawLine(const std::vector<Vector3>& input, bool loop, Camera& cam, const std::function<float(float)>& width,
                         const std::function<Color(float)>& color) {
    std::vector<Vector3> pts = input;
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;
    std::vector<float> along(pts.size(), 0);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i], pts[i - 1]);
    float total = along.back() > 0 ? along.back() : 1;
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
    Vector3 camPos = cam.transform()->position();
    for (size_t i = 0; i < pts.size(); ++i) {
        Vector3 tangent = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
        Vector3 toCam = cam.orthographic ? -cam.transform()->forward() : camPos - pts[i];
        Vector3 side = Vector3::Cross(tangent, toCam).normalized();
        float t = along[i] / total;
        float half = width(t) * 0.5f;
        Color c = color(t);
        verts.push_back(MakeVertex(pts[i] - side * half, toCam.normalized(), {t, 0}, c));
        verts.push_back(MakeVertex(pts[i] + side * half, toCam.normalized(), {t, 1}, c));
        if (i > 0) {
            uint32_t b = static_cast<uint32_t>(i * 2);
            idx.insert(idx.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
        }
    }
    DrawDynamic(verts, idx);
}

void GLBackend::DrawParticles(ParticleSystem& ps, Camera& cam) {
    if (ps.particles().empty()) return;
    std::shared_ptr<Material> m = ps.sharedMaterial();
    if (!m) {
        static const std::shared_ptr<Material> fallback = Material::Create("Particles");
        m = fallback;
    }
    std::shared_ptr<Texture> tex = m->mainTexture();
    BindMaterial(ps, *m, false, tex ? tex : std::static_pointer_cast<Texture>(particleTex_));
    Quaternion q = cam.transform()->rotation();
    Vector3 right = q * Vector3::right(), up = q * Vector3::up(), back = -(q * Vector3::forward());
    // Far particles first so that overlapping ones blend in order.
    std::vector<std::pair<float, const Particle*>> order;
    Vector3 camPos = cam.transform()->position(), fwd = cam.transform()->forward();
    for (auto& p : ps.particles()) order.push_back({Vector3::Dot(ps.WorldPosition(p) - camPos, fwd), &p});
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
    verts.reserve(order.size() * 4);
    idx.reserve(order.size() * 6);
    for (auto& [d, p] : order) {
        Vector3 c = ps.WorldPosition(*p);
        float h = ps.SizeOf(*p) * 0.5f;
        Color col = ps.ColorOf(*p);
        uint32_t b = static_cast<uint32_t>(verts.size());
        verts.push_back(MakeVertex(c + (-right - up) * h, back, {0, 0}, col));
        verts.push_back(MakeVertex(c + (-right + up) * h, back, {0, 1}, col));
        verts.push_back(MakeVertex(c + (right + up) * h, back, {1, 1}, col));
        verts.push_back(MakeVertex(c + (right - up) * h, back, {1, 0}, col));
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    DrawDynamic(verts, idx);
}

void GLBackend::DrawSprite(SpriteRenderer& s) {
    if (!s.sprite) return;
    std::shared_ptr<Material> m = s.sharedMaterial();
    if (!m) {
        static const std::shared_ptr<Material> fallback = Material::Create("Sprite");
        m = fallback;
    }
    BindMaterial(s, *m, false, s.sprite->texture);
    Vector2 size = s.sprite->worldSize();
    Vector2 pivot = s.sprite->pivot;
    Rect uv = s.sprite->uvRect();
    float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x, y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    float u0 = s.flipX ? uv.xMax() : uv.xMin(), u1 = s.flipX ? uv.xMin() : uv.xMax();
    float v0 = s.flipY ? uv.yMax() : uv.yMin(), v1 = s.flipY ? uv.yMin() : uv.yMax();
    Matrix4x4 w = s.transform()->localToWorldMatrix();
    Vector3 n = s.transform()->TransformDirection({0, 0, -1});
    std::vector<Vertex> verts = {
        MakeVertex(w.MultiplyPoint3x4({x0, y0, 0}), n, {u0, v0}, s.color),
        MakeVertex(w.MultiplyPoint3x4({x0, y1, 0}), n, {u0, v1}, s.color),
        MakeVertex(w.MultiplyPoint3x4({x1, y1, 0}), n, {u1, v1}, s.color),
        MakeVertex(w.MultiplyPoint3x4({x1, y0, 0}), n, {u1, v0}, s.color),
    };
    DrawDynamic(verts, {0, 1, 2, 0, 2, 3});
}

void GLBackend::ApplyColorPrecision() {
    // The picture is copied aside and drawn back through the pass: a texture cannot be
    // read and written in one draw.
    if (!scratchTex_) glGenTextures(1, &scratchTex_);
    glBindTexture(GL_TEXTURE_2D, scratchTex_);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (w != screenW_ || h != screenH_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, screenW_, screenH_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, screenW_, screenH_);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glViewport(0, 0, screenW_, screenH_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(precision_.id);
    glUniform1i(precision_.Loc("uTex"), 0);
    glUniform1f(precision_.Loc("uLevels"), colorPrecision_);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GLBackend::DrawOverlay(RenderSystem& rs) {
    const auto& batches = rs.overlay().batches();
    if (batches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glViewport(0, 0, screenW_, screenH_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay_.id);
    glUniform2f(overlay_.Loc("uScreen"), static_cast<float>(screenW_), static_cast<float>(screenH_));
    glUniform1i(overlay_.Loc("uTex"), 0);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    for (auto& b : batches) {
        if (b.vertices.empty()) continue;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(b.texture));
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(OverlayVertex)), b.vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
    }
    glDisable(GL_BLEND);
}

void GLBackend::Present() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, screenFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, screenW_, screenH_, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GLBackend::ReadFramebuffer(GLuint fbo, int w, int h, PixelImage& out) {
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The picture on screen is opaque whatever blending left in the alpha channel.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

bool GLBackend::ReadScreen(PixelImage& out) {
    if (!drewFrame_) return false;
    return ReadFramebuffer(screenFbo_, screenW_, screenH_, out);
}

bool GLBackend::ReadTexture(const RenderTexture& target, PixelImage& out) {
    auto* g = dynamic_cast<GlTexture*>(target.gpu.get());
    if (!g || !g->fbo || g->owner.lock() != token_) return false;
    return ReadFramebuffer(g->fbo, target.width(), target.height(), out);
}

}  // namespace

std::unique_ptr<RenderBackend> CreateGLBackend() {
    auto b = std::make_unique<GLBackend>();
    if (!b->Init()) return nullptr;
    return b;
}

}  // namespace engine
