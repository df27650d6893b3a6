/*
 * Draws a frame with OpenGL, on desktop 3.3 or ES 3.0, from the cameras, renderers and lights the
 * render system holds. Render sizes the pictures, runs DrawCamera for each enabled camera, passes
 * finished pictures through the colour precision step, then adds the overlay and copies the result
 * to the window if it was not drawn there directly. GPU copies of textures and meshes are made on
 * first use and refreshed when their version changes. Shader variants are likewise built when
 * first needed, and the current one is remembered in surface_, so whatever binds another program
 * must clear that.
 */
#include "engine/render/GLBackend.h"
#include "engine/render/GLInternal.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <array>
#include <chrono>
#include <functional>
#include <limits>
#include <unordered_map>
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace gl {

// Materials at or above this queue are drawn after the opaque ones, blended, far to near.
constexpr int kTransparentQueue = 2500;
constexpr int kParticleTextureSize = 32;
constexpr float kPrecisionNoOpLevels = 256;
// A lamp's reach is never taken as shorter than this (metres), so its falloff stays finite.
constexpr float kMinLightRange = 1e-4f;
// Attribute locations are a contract with the vertex and instance layouts: the mat4 takes
// locations 4 to 7 and the mat3 8 to 10, one per column. Warping rounds to 1/uVertexWarping in
// clip units, so at 100 an x of 0.1234 becomes 0.12 and larger values wobble less. Multiplying
// back by clip.w leaves depth and perspective as they were.
const char* kSurfaceVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
// Per instance: meshes that share a material are drawn together, each with its own matrix.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMat;
uniform mat4 uViewProj;
uniform float uVertexWarping;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
// The uv times w, and w: divided per pixel they give the uv interpolated straight across
// the screen (affine), which ES 3.0 has no noperspective qualifier for.
out vec3 vUvAffine;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    vec4 clip = uViewProj * world;
    // Vertex warping: screen positions snap to a coarse grid, the retro wobble.
    if (uVertexWarping > 0.0 && clip.w > 0.0) {
        vec2 ndc = clip.xy / clip.w;
        ndc = floor(ndc * uVertexWarping + 0.5) / uVertexWarping;
        clip.xy = ndc * clip.w;
    }
    vUvAffine = vec3(aUv * clip.w, clip.w);
    gl_Position = clip;
}
)";

// Entry i is defined when bit i of the feature mask is set, so the order here must follow the
// kFeature bits. UseSurface turns the mask into #define lines.
const char* const kSurfaceDefines[] = {"LIT", "MAIN_TEX", "EMISSIVE", "EMISSIVE_TEX", "FOG", "UNDERWATER"};

// A lamp fades as (1 - d²/range²)², so at half its range 0.5625 of it is left and at the range
// nothing. A spot of 60 degrees starts at its edge cosine 0.866 and is full from 0.893 inward,
// about 27 degrees off the axis. Emission is added after the light is multiplied in, so it shows
// in the dark, and only lit variants have it. In the fog part, f is the share of the surface
// colour that remains.
const char* kSurfaceFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vUvAffine;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform float uTextureWarping;
uniform vec2 uMainTexOffset;
uniform vec3 uAmbient;
uniform vec4 uEmissive;
uniform sampler2D uEmissiveTex;
// LIGHTS lights reach this surface (0 to 8, defined before this source): the first
// DIRECTIONAL_LIGHTS of them directional, the last SPOT_LIGHTS spots, points between. Counts
// fixed when the variant is built let the loops unroll into straight code reading fixed
// uniform slots, each light with only its own kind's terms: on a software GPU a loop over a
// uniform count indexes the arrays and takes every branch's cost on every pixel.
#if LIGHTS > 0
uniform vec4 uLightPos[LIGHTS];    // xyz
uniform vec4 uLightDir[LIGHTS];    // direction the light shines, w: cosine of a spot's cone edge
uniform vec4 uLightColor[LIGHTS];  // colour times intensity, w: 1 / range squared
#endif
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec4 uFogColor;
uniform vec3 uFogParams;      // start, end, density
out vec4 fragColor;

void main() {
    // Texture warping blends toward affine mapping, which swims on slanted surfaces.
    vec2 affine = vUvAffine.xy / vUvAffine.z;
    vec2 uv = mix(vUv, affine, clamp(uTextureWarping, 0.0, 1.0)) + uMainTexOffset;
    vec4 base = uColor * vColor;
#ifdef MAIN_TEX
    base *= texture(uMainTex, uv);
#endif
    vec3 rgb = base.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
#if LIGHTS > 0
    for (int i = 0; i < DIRECTIONAL_LIGHTS; ++i)
        light += uLightColor[i].rgb * max(dot(n, -uLightDir[i].xyz), 0.0);
    for (int i = DIRECTIONAL_LIGHTS; i < LIGHTS; ++i) {
        // Squared distances throughout: one inverse square root per light and pixel
        // instead of a root and two divisions.
        vec3 d = uLightPos[i].xyz - vWorld;
        float dist2 = dot(d, d);
        vec3 toLight = d * inversesqrt(max(dist2, 1e-8));
        float r2 = min(dist2 * uLightColor[i].w, 1.0);
        float atten = (1.0 - r2) * (1.0 - r2);
        if (i >= LIGHTS - SPOT_LIGHTS) {
            float c = dot(-toLight, uLightDir[i].xyz);
            atten *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.2), c);
        }
        light += uLightColor[i].rgb * max(dot(n, toLight), 0.0) * atten;
    }
#endif
    rgb = rgb * light;
#ifdef EMISSIVE
#ifdef EMISSIVE_TEX
    rgb += uEmissive.rgb * texture(uEmissiveTex, uv).rgb;
#else
    rgb += uEmissive.rgb;
#endif
#endif
#endif
#ifdef FOG
    float d = length(vWorld - uCameraPos);
    float f;
    if (uFogMode == 1) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.z * d);
    else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    rgb = mix(uFogColor.rgb, rgb, f);
#endif
#ifdef UNDERWATER
    // Under water: everything turns to a murky blue that thickens with distance.
    float depth = 1.0 - exp(-0.06 * length(vWorld - uCameraPos));
    rgb = mix(rgb * vec3(0.45, 0.75, 1.0), vec3(0.02, 0.16, 0.28), 0.25 + 0.6 * depth);
#endif
    fragColor = vec4(rgb, base.a);
}
)";

// Makes one triangle that covers the screen from the vertex number alone: vertices 0, 1 and 2 land
// at (-1,-1), (3,-1) and (-1,3). Both z and w are 1, which puts the sky on the far plane.
// Unprojecting a near and a far point gives the view direction for perspective and orthographic
// cameras alike.
const char* kSkyVS = R"(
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

// With a panorama, looking along +z at rotation 0 reads u = 0.5, and straight up reads v = 1.
// Without one the colour runs from the horizon to the tint above and the ground below; the square
// root makes it leave the horizon quickly, so at d.y = 0.25 it is already halfway to the tint.
const char* kSkyFS = R"(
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

// Colour precision: the finished 3D picture keeps only that many levels per channel. Each
// channel is rounded against a 4x4 ordered-dither threshold in screen space rather than to
// the nearest level: plain rounding steps red, green and blue at different places across a
// smooth gradient, which shows as bands with pink and green fringes on every lit wall. The
// dither keeps the few-colour look while each 4x4 patch averages to the true colour.
const char* kPrecisionVS = R"(
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The source picture is the size of the one written, so each pixel reads its own texel
// straight, without a filtered sample's coordinate arithmetic.
const char* kPrecisionFS = R"(
uniform sampler2D uTex;
uniform float uLevels;
out vec4 fragColor;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 c = texelFetch(uTex, pixel, 0);
    float steps = uLevels - 1.0;
    ivec2 cell = pixel & 3;
    // The 4x4 ordered-dither matrix (0 8 2 10 / 12 4 14 6 / 3 11 1 9 / 15 7 13 5, row by
    // row) from the cell's bits: a table indexed per pixel is a gather on a software GPU
    // and cost this pass most of its time.
    int a = cell.x ^ cell.y;
    int rank = ((a & 1) << 3) | ((cell.y & 1) << 2) | (a & 2) | ((cell.y >> 1) & 1);
    float threshold = (float(rank) + 0.5) / 16.0;
    fragColor = vec4(min(floor(clamp(c.rgb, 0.0, 1.0) * steps + threshold), steps) / steps, c.a);
}
)";

// Outlines: the mesh again, pushed out along its normals with only its back faces kept,
// so a rim of flat colour shows around the shape where nothing stands in front of it.
const char* kOutlineVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMat;
uniform mat4 uViewProj;
uniform float uWidth;
void main() {
    vec4 world = aModel * vec4(aPos, 1.0);
    vec3 n = aNormalMat * aNormal;
    if (dot(n, n) > 0.0) world.xyz += normalize(n) * uWidth;
    gl_Position = uViewProj * world;
}
)";

const char* kOutlineFS = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Positions arrive in pixels counted from the bottom left: x = 640 on a screen 1280 wide becomes
// 0, the middle of clip space.
const char* kOverlayVS = R"(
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

const char* kOverlayFS = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Returns the new shader, which the caller must delete, or 0 with the driver's log in error and
// nothing left to free.
GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Starts zeroed so that it reads as an empty string if the driver writes nothing; a longer
        // log is cut to fit.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The first lines of every shader, for the context's kind: the sources are written once,
// in the language both kinds share. ES fragment shaders have no default float precision.
constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Compiles both stages and links them into p.id, logging under the name in what when a step fails.
// A compile failure leaves p.id untouched. A link failure leaves it set, so callers must go by the
// return value and not by the id.
bool Link(Program& p, const std::string& header, const char* vs, const std::string& fs, const char* what) {
    std::string error;
    // The header holds the #version line, which must come before everything else, including the
    // #define lines that a surface variant puts in front of its fragment source.
    const std::string vsFull = header + vs, fsFull = header + fs;
    GLuint v = Compile(GL_VERTEX_SHADER, vsFull.c_str(), error);
    // Skipped when the vertex stage failed, so error still holds the first failure.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fsFull.c_str(), error) : 0;
    if (!v || !f) {
        Log::Error(std::string("the ") + what + " shader does not compile: " + error);
        if (v) glDeleteShader(v);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // The program keeps its attached shaders alive, so these calls only mark them to go when it
    // does.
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

// GL_TRUE asks for a transpose: the matrix is stored row by row, while GLSL takes columns. Passing
// GL_FALSE would swap rotations and translations into the wrong places.
void SetMatrix(GLint loc, const Matrix4x4& m) { glUniformMatrix4fv(loc, 1, GL_TRUE, &m.m[0][0]); }

void SetColor(GLint loc, Color c) { glUniform4f(loc, c.r, c.g, c.b, c.a); }

// What lines and trails without a material of their own draw with.
Material& DefaultLineMaterial() {
    // Made on the first call and shared from then on, so a change to it shows on every line and
    // trail that has no material.
    static const std::shared_ptr<Material> m = Material::Create("Line");
    return *m;
}

// Builds the fixed programs and the vertex arrays that last as long as the backend. It needs a
// current context and returns false after logging when there is none or a shader fails; the
// backend must not draw then.
bool GLBackend::Init() {
    // Null here means that no context is current. An ES context reports a string beginning with
    // "OpenGL ES", which selects the shader header.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        Log::Error("cannot draw: no OpenGL context is current");
        return false;
    }
    // The variant with every feature shows at once whether the surface shader builds here.
    gles_ = std::strncmp(version, "OpenGL ES", 9) == 0;
    header_ = gles_ ? kEsHeader : kDesktopHeader;
    // Three lights with one directional and one spot leave one point light between them, so both
    // light loops and the spot branch get compiled.
    LightSet everyKind;
    everyKind.count = 3;
    everyKind.directional = everyKind.spots = 1;
    if (!UseSurface(kSurfaceFeatureCombos - 1, everyKind) || !Link(sky_, header_, kSkyVS, kSkyFS, "sky") ||
        !Link(overlay_, header_, kOverlayVS, kOverlayFS, "overlay") ||
        !Link(precision_, header_, kPrecisionVS, kPrecisionFS, "colour precision") ||
        !Link(outline_, header_, kOutlineVS, kOutlineFS, "outline"))
        return false;
    Log::Info(std::string("drawing with ") + version);
    glGenVertexArrays(1, &dynVao_);
    glBindVertexArray(dynVao_);
    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glBindVertexArray(overlayVao_);
    // An attribute pointer records the buffer bound at the time of the call, so the buffer comes
    // first. DrawOverlay later refills this same buffer and need not set the pointers again.
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), reinterpret_cast<void*>(offsetof(OverlayVertex, color)));
    // Stays without attributes: the full-screen triangles take their corners from the vertex
    // number, but a core context still refuses to draw with no vertex array bound.
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(0);

    // Untextured particles are soft round dots rather than squares.
    std::vector<uint8_t> dot(kParticleTextureSize * kParticleTextureSize * 4);
    for (int y = 0; y < kParticleTextureSize; ++y)
        for (int x = 0; x < kParticleTextureSize; ++x) {
            // Texel centres mapped to -1..1: column 0 lies at -0.96875 and column 31 at 0.96875,
            // so the dot is symmetric.
            float dx = (x + 0.5f) / kParticleTextureSize * 2 - 1, dy = (y + 0.5f) / kParticleTextureSize * 2 - 1;
            float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
            uint8_t* p = &dot[(y * kParticleTextureSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Doubling and capping makes the inner half of the radius fully opaque, with a linear
            // fade outside it: at 0.75 of the radius a is 0.25 and the stored alpha 127. The
            // colour stays white so that the particle's own colour tints it.
            p[3] = static_cast<uint8_t>(std::min(1.0f, a * 2.0f) * 255.0f);
        }
    particleTex_ = Texture2D::FromPixels(kParticleTextureSize, kParticleTextureSize, dot.data());
    return true;
}

// Marks the token dead on both ways out. Textures and meshes name that token as their owner, which
// is how they are told apart from those of another context.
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
    glDeleteBuffers(1, &overlayVbo_);
    if (!streamBuffers_.empty()) glDeleteBuffers(static_cast<GLsizei>(streamBuffers_.size()), streamBuffers_.data());
    // Needs no test for 0, since GL ignores zero names in the delete calls.
    GLuint vaos[] = {dynVao_, overlayVao_, skyVao_};
    glDeleteVertexArrays(3, vaos);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneTex_) glDeleteTextures(1, &sceneTex_);
    for (GLuint p : {sky_.id, overlay_.id, precision_.id, outline_.id})
        if (p) glDeleteProgram(p);
    for (auto& [key, p] : surfaces_)
        if (p.id) glDeleteProgram(p.id);
    token_->alive = false;
}

// Sizes a nearest-sampled colour picture and attaches it to its framebuffer, with the
// given depth buffer (0: none).
void AttachPicture(GLuint fbo, GLuint tex, GLuint depth, int w, int h) {
    // Leaves both the texture and the framebuffer bound.
    glBindTexture(GL_TEXTURE_2D, tex);
    // Null pixels only reserve the storage, so the picture has no defined content until something
    // clears, copies or draws into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter expects mipmaps, and these pictures have a single level; left
    // at the default they would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
}

// Makes the screen picture on the first call and gives it new storage when the size changes;
// otherwise it returns at once, as it runs every frame.
void GLBackend::EnsureScreen(int w, int h) {
    if (screenFbo_ && w == screenW_ && h == screenH_) return;
    if (!screenFbo_) {
        glGenFramebuffers(1, &screenFbo_);
        glGenTextures(1, &screenTex_);
        glGenRenderbuffers(1, &screenDepth_);
    }
    screenW_ = w;
    screenH_ = h;
    glBindRenderbuffer(GL_RENDERBUFFER, screenDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    AttachPicture(screenFbo_, screenTex_, screenDepth_, w, h);
    // The scene picture shares the screen's depth buffer, so it has to take the new size together
    // with it.
    if (sceneFbo_) AttachPicture(sceneFbo_, sceneTex_, screenDepth_, w, h);
    // The new storage holds no frame yet, so ReadScreen refuses until Render has finished one.
    drewFrame_ = false;
}

// Made the first time the colour precision is on and kept after that. EnsureScreen must have run
// before, since the size and the depth buffer come from it.
void GLBackend::EnsureScene() {
    if (sceneFbo_) return;
    glGenFramebuffers(1, &sceneFbo_);
    glGenTextures(1, &sceneTex_);
    // The screen's depth buffer serves both: only one of them is drawn in at a time.
    AttachPicture(sceneFbo_, sceneTex_, screenDepth_, screenW_, screenH_);
}

// One colour picture serves as the copy source for all quantised targets. It follows the size
// asked for last, so alternating between targets of different sizes gives it new storage each
// time.
void GLBackend::EnsureScratch(int w, int h) {
    if (scratchFbo_ && w == scratchW_ && h == scratchH_) return;
    if (!scratchFbo_) {
        glGenFramebuffers(1, &scratchFbo_);
        glGenTextures(1, &scratchTex_);
    }
    scratchW_ = w;
    scratchH_ = h;
    AttachPicture(scratchFbo_, scratchTex_, 0, w, h);
}

// Works on whichever texture is bound, so the caller binds it first. The modes applied are noted
// in g, which lets EnsureTexture spot a later change without asking the driver.
void ApplySampling(const Texture& t, GlTexture& g, bool mipmapped) {
    GLint mag = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Mipmaps are read only for trilinear textures that have them. A render target has a single
    // level, so trilinear falls back to linear there.
    GLint min = t.filterMode == FilterMode::Point ? GL_NEAREST
                : (t.filterMode == FilterMode::Trilinear && mipmapped) ? GL_LINEAR_MIPMAP_LINEAR
                                                                        : GL_LINEAR;
    // Every wrap mode other than Clamp repeats.
    GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.filter = t.filterMode;
    g.wrap = t.wrapMode;
}

// Finds or makes the GPU copy of a texture and leaves it bound on the active unit, which callers
// rely on. Pixels are sent again only when the version differs; a mere change of filter or wrap
// costs just the sampling calls.
GlTexture* GLBackend::EnsureTexture(const Texture& t) {
    auto* g = dynamic_cast<GlTexture*>(t.gpu.get());
    if (g && g->owner.lock() != token_) g = nullptr;  // made by an earlier context
    if (!g) {
        auto fresh = std::make_unique<GlTexture>();
        fresh->owner = token_;
        glGenTextures(1, &fresh->tex);
        g = fresh.get();
        // The gpu slot belongs to the texture, so the GPU copy goes when the texture does; an
        // entry made by an earlier context is replaced here.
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
            // A render target gets storage only, without pixels; its colour comes from the cameras
            // that draw into it.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt->width(), rt->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            ApplySampling(t, *g, false);
            if (!g->fbo) glGenFramebuffers(1, &g->fbo);
            if (!g->depth) glGenRenderbuffers(1, &g->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, g->depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, rt->width(), rt->height());
            // A target can be prepared in the middle of a camera, when a material shows it for the
            // first time. Without putting the binding back, the rest of that camera would be drawn
            // into this target.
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

// No texture means the white one, which leaves the colour it is multiplied with unchanged. The
// texture also ends up bound on the active unit.
GLuint GLBackend::TextureId(const std::shared_ptr<Texture>& t) {
    return EnsureTexture(t ? *t : *Texture2D::white())->tex;
}

// Finds or makes the GPU copy of a mesh and leaves its vertex array bound. When the version
// changed, the vertices and indices are rebuilt whole. Missing normals become up, missing uvs zero
// and missing colours white, so arrays shorter than the vertex list are accepted.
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
            // All submeshes share one index buffer, and each notes its byte offset and index
            // count: 36 indices followed by 12 give (0, 36) and (144, 12).
            g->submeshes.push_back({indices.size() * sizeof(uint32_t), static_cast<GLsizei>(sub.size())});
            // An index past the last vertex becomes 0, so the GPU does not read outside the vertex
            // buffer.
            for (uint32_t i : sub) indices.push_back(i < verts.size() ? i : 0);
        }
        // Cleared first, so a mesh that has grown past the limit does not keep the CPU copy of its
        // smaller self. Up to kMergeMaxVertices the copy is kept in memory, with one triangle list
        // per submesh.
        g->vertices.clear();
        g->triangles.clear();
        if (verts.size() <= static_cast<size_t>(kMergeMaxVertices)) {
            g->vertices = verts;
            for (auto& sub : m.submeshes) {
                g->triangles.emplace_back();
                for (uint32_t i : sub) g->triangles.back().push_back(i < verts.size() ? i : 0);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
        // The index buffer binding is stored in the vertex array, so the mesh's own array must
        // still be bound here.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        SetVertexLayout();
    }
    return g;
}

// Charges the time since the last switch to the phase being left: going from Opaque to Sky after 3
// ms adds 3 ms to Opaque. Without timing it just records the phase, which CountDraw still needs.
void GLBackend::EnterPhase(RenderPhase p) {
    if (p == phase_) return;
    if (timing_) {
        // Waiting for the GPU here charges each phase with its own work, not its neighbour's.
        glFinish();
        auto now = std::chrono::steady_clock::now();
        stats_->phaseMs[static_cast<int>(phase_)] += std::chrono::duration<double, std::milli>(now - phaseStart_).count();
        phaseStart_ = now;
    }
    phase_ = p;
}

// Books the draw under the current phase, so EnterPhase has to come before the draws it should
// cover.
void GLBackend::CountDraw() {
    ++stats_->drawCalls;
    ++stats_->phaseDraws[static_cast<int>(phase_)];
}

// Runs one whole frame. Cameras go in drawing order; those with a render target leave the screen's
// state alone, so they may stand anywhere between screen cameras.
void GLBackend::Render(RenderSystem& rs) {
    stats_ = &rs.stats();
    *stats_ = RenderStats{};
    // Hands the pooled buffers out from the start again; each then serves one upload in this
    // frame.
    streamNext_ = 0;
    timing_ = rs.timePhases || rs.showStats;
    if (timing_) glFinish();  // what the previous frame left queued is not this frame's cost
    phaseStart_ = std::chrono::steady_clock::now();
    // Set directly and not through EnterPhase, which would charge the setup to whichever phase
    // came last.
    phase_ = RenderPhase::Opaque;
    EnsureScreen(rs.screenWidth(), rs.screenHeight());
    const ShaderValue* cp = Shader::FindGlobal(Shader::PropertyToID("_ColorPrecision"));
    // A global that was never set reads as 0, which turns the pass off.
    colorPrecision_ = cp ? ShaderValueAsFloat(*cp) : 0.0f;
    // At 256 levels or more an 8-bit picture keeps every value, so the pass would change nothing.
    const bool precision = colorPrecision_ > 1 && colorPrecision_ < kPrecisionNoOpLevels;
    if (precision) EnsureScene();
    std::vector<Camera*> cameras = rs.SortedCameras();
    // Removed up front because the look-ahead for shared targets and DrawsToWindow must count only
    // cameras that will draw.
    std::erase_if(cameras, [](Camera* c) { return !c->isActiveAndEnabled(); });
    screenTarget_ = DrawsToWindow(cameras, precision) ? 0 : screenFbo_;
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget_);
    // The scissor box limits glClear too, so one left enabled would leave part of the picture
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, screenW_, screenH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Screen cameras that take the precision draw into the scene picture, which is passed
    // onto the screen's when a camera that does not take it comes next, or at the end. A
    // camera with a render target is quantised in its target, at the target's own size:
    // the low-resolution view costs a quarter of a pass over the screen.
    bool inScene = false;      // screen cameras are drawing into the scene picture
    bool screenDrawn = false;  // the screen's picture holds more than the clear
    // Example with the precision on and screen cameras A quantised, B plain, C quantised: A draws
    // into the scene picture, which is passed onto the screen; B draws on the screen; that is
    // copied back for C, and the pass runs again at the end.
    for (size_t i = 0; i < cameras.size(); ++i) {
        Camera* cam = cameras[i];
        const bool quantise = precision && cam->colorPrecision;
        if (cam->targetTexture) {
            DrawCamera(rs, *cam);
            // A target the next camera draws over as well is quantised once, after both.
            const bool sharedNext = i + 1 < cameras.size() && cameras[i + 1]->targetTexture == cam->targetTexture &&
                                    cameras[i + 1]->colorPrecision;
            if (quantise && !sharedNext) QuantiseTarget(*cam->targetTexture);
            continue;
        }
        if (quantise && !inScene) {
            // Carries on from what the screen shows so far; the depth buffer is shared.
            if (screenDrawn) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, screenTarget_);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
                glBlitFramebuffer(0, 0, screenW_, screenH_, 0, 0, screenW_, screenH_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            } else {
                // The depth too: drawing into the window, the frame's first clear went to
                // the window's own depth buffer, not to the one this picture shares.
                glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
                glDisable(GL_SCISSOR_TEST);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            inScene = true;
        } else if (!quantise && inScene) {
            EnterPhase(RenderPhase::ColorPrecision);
            // Overwrites the whole screen picture. Nothing is lost, because the scene picture
            // began either as a copy of the screen or from the same black clear.
            ApplyColorPrecision(sceneTex_, screenTarget_, screenW_, screenH_);
            inScene = false;
        }
        // Read by DrawCamera as the framebuffer for cameras without a target, so it must be set
        // before each call.
        drawFbo_ = inScene ? sceneFbo_ : screenTarget_;
        DrawCamera(rs, *cam);
        screenDrawn = true;
    }
    if (inScene) {
        EnterPhase(RenderPhase::ColorPrecision);
        ApplyColorPrecision(sceneTex_, screenTarget_, screenW_, screenH_);
    }
    // The overlay follows the last precision pass, so text and icons keep their full colours.
    EnterPhase(RenderPhase::Overlay);
    DrawOverlay(rs);
    glBindVertexArray(0);
    drewFrame_ = true;
    // With 0 the frame was drawn into the window's own buffer, and there is nothing to copy.
    if (screenTarget_ != 0) {
        EnterPhase(RenderPhase::Present);
        Present();
    }
    EnterPhase(RenderPhase::Count);  // closes the timing of the last phase
}

// True when the frame can skip the copy at the end: there is a window, its pixel size equals the
// screen size, and the screen cameras are all quantised or all plain. A 1280x720 picture for a
// 2560x1440 window has to be scaled up, so it takes the long way.
bool GLBackend::DrawsToWindow(const std::vector<Camera*>& cameras, bool precision) const {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window) return false;
    int w = 0, h = 0;
    // Asks for pixels, which on a high-density display can be more than the window's size in
    // points.
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w != screenW_ || h != screenH_) return false;
    // Screen cameras that switch between the scene picture and the screen's share one
    // depth buffer across the switch, which the window's own cannot be.
    int quantised = 0, plain = 0;
    for (const Camera* c : cameras) {
        // Cameras with a render target never touch the screen's depth buffer, so they do not
        // count.
        if (c->targetTexture) continue;
        ++(precision && c->colorPrecision ? quantised : plain);
    }
    return quantised == 0 || plain == 0;
}

// Draws one camera: clear, opaque meshes, outlines, sky, then the blended things from far to near
// and the world panels. It sets the GL state it needs itself, so it does not depend on what a
// previous pass left. It ends with depth writing on and with blending and the scissor test off.
void GLBackend::DrawCamera(RenderSystem& rs, Camera& cam) {
    int targetW = screenW_, targetH = screenH_;
    if (cam.targetTexture) {
        GlTexture* g = EnsureTexture(*cam.targetTexture);
        glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
        targetW = cam.targetTexture->width();
        targetH = cam.targetTexture->height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
    }
    Rect pr = cam.pixelRect();
    int x = static_cast<int>(std::lround(pr.x)), y = static_cast<int>(std::lround(pr.y));
    // Cut to what is left of the target after rounding. On a target 101 pixels wide, a right half
    // starting at 50.5 rounds to x = 51 and width 51, and is cut to 50 so that it ends at the
    // edge.
    int w = std::min(targetW - x, static_cast<int>(std::lround(pr.width)));
    int h = std::min(targetH - y, static_cast<int>(std::lround(pr.height)));
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // The viewport does not limit glClear but the scissor box does; without it a split-screen
    // camera would wipe its neighbour.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    // The masks apply to glClear as well, so depth and colour writing must be on before the clear
    // below.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Matrix4x4 projection = cam.projectionMatrix();
    Matrix4x4 viewProj = projection * cam.worldToCameraMatrix();
    // Pixels covered by one world unit, at distance 1 in perspective or at any distance in
    // orthographic. With a 60 degree view 720 pixels high it is about 1.732 * 360 = 623; with an
    // orthographic size of 5 it is 72.
    lodScale_ = projection.m[1][1] * static_cast<float>(h) * 0.5f;
    lodOrthographic_ = cam.orthographic;
    // Without a skybox material the camera still clears to its background colour, which then stays
    // visible.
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

    cameraPos_ = cam.transform()->position();
    Vector3 forward = cam.transform()->forward();
    const Frustum frustum(viewProj);
    // A lamp whose reach lies wholly outside the view lights no pixel of it.
    viewLights_.clear();
    for (Light* l : rs.lights()) {
        if (!l->isActiveAndEnabled() || l->intensity <= 0) continue;
        // The box is twice the range wide, centred on the lamp, so it encloses the lamp's whole
        // sphere. Directional lights have no place and are always kept.
        if (l->type != LightType::Directional &&
            !frustum.Overlaps(Bounds(l->transform()->position(), Vector3::one() * (2 * l->range))))
            continue;
        viewLights_.push_back(l);
    }
    std::vector<Item> blended;
    opaqueDraws_.clear();
    for (Renderer* r : rs.renderers()) {
        // The layer first: it is one look-up, while being active walks the parents, and the
        // HUD and presenter cameras refuse nearly every renderer by layer.
        if (!cam.cullingMask.Contains(r->gameObject()->layer()) || !r->isActiveAndEnabled()) continue;
        std::shared_ptr<Material> m = r->sharedMaterial();
        Material* mat = m.get();
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        // A mesh without a material is not drawn, while lines, trails, particles and sprites get a
        // default later.
        if (!mat && mr) continue;
        Bounds b = r->bounds();
        // Only meshes know their extent; effects may reach past what their bounds say.
        if (mr && !frustum.Overlaps(b)) {
            ++stats_->renderersCulled;
            continue;
        }
        ++stats_->renderersDrawn;
        // Anything but a mesh goes through the blended list whatever its queue. For a mesh, mat
        // cannot be null here because of the test above.
        bool transparent = !mr || mat->renderQueue >= kTransparentQueue;
        if (transparent) {
            // Sorted by depth along the view direction of the bounds' centre, not by straight
            // distance. Two large surfaces that cross can therefore still blend in the wrong
            // order.
            blended.push_back({r, mat, Vector3::Dot(b.center - cameraPos_, forward)});
        } else {
            MeshDraw d;
            if (PrepareMesh(*mr, b, d)) opaqueDraws_.push_back(d);
        }
    }
    // The sorting order decides first and depth second. The sort is stable, so things equal in
    // both keep the order of the renderer list from frame to frame instead of flickering.
    std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.distance > b.distance;
    });
    SortOpaque();

    // Each surface variant takes these when it is first used under this camera.
    viewProj_ = viewProj;
    ++viewStamp_;

    EnterPhase(RenderPhase::Opaque);
    glEnable(GL_DEPTH_TEST);
    // Equal depth has to pass: the sky lies at exactly the cleared depth, and with GL_LESS it
    // would vanish.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // Front faces are wound clockwise as seen by the camera, the opposite of GL's default.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawOpaque();
    DrawOutlines(cam);
    // The sky after the opaque pass: it lies on the far plane, so the depth test leaves it
    // only the pixels nothing covers, instead of shading the whole view for walls to hide.
    if (drawSky) {
        EnterPhase(RenderPhase::Sky);
        DrawSky(cam, viewProj);
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended things are tested against the opaque depth but write none, so a near one does not
    // cut out those drawn after it.
    glDepthMask(GL_FALSE);
    for (Item& it : blended) {
        Renderer* r = it.renderer;
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            EnterPhase(RenderPhase::Transparent);
            MeshDraw d;
            // One mesh per call, since batching by material would break the far-to-near order.
            if (PrepareMesh(*mr, mr->bounds(), d)) DrawMeshes(&d, 1);
            continue;
        }
        // Ribbons and billboards have no back; both sides show.
        glDisable(GL_CULL_FACE);
        if (auto* line = dynamic_cast<LineRenderer*>(r)) {
            EnterPhase(RenderPhase::LinesAndTrails);
            // Null lights select an unlit surface, and the null texture leaves the material's own
            // in place.
            BindMaterial(*r, it.material ? *it.material : DefaultLineMaterial(), nullptr, nullptr);
            DrawLine(line->WorldPositions(), line->loop, cam, [line](float t) { return line->WidthAt(t); },
                     [line](float t) { return line->ColorAt(t); });
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
            EnterPhase(RenderPhase::LinesAndTrails);
            BindMaterial(*r, it.material ? *it.material : DefaultLineMaterial(), nullptr, nullptr);
            DrawLine(trail->DrawPositions(), false, cam,
                     [trail](float t) { return Mathf::Lerp(trail->startWidth, trail->endWidth, t) * trail->widthMultiplier; },
                     [trail](float t) { return Color::Lerp(trail->startColor, trail->endColor, t); });
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
            EnterPhase(RenderPhase::Particles);
            DrawParticles(*ps, cam);
        } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
            EnterPhase(RenderPhase::Transparent);
            DrawSprite(*sprite);
        }
        glEnable(GL_CULL_FACE);
    }
    DrawWorldPanels(rs, cam);
    // Put back because the next clear of a depth buffer needs depth writing on.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

// The world-space canvases this camera sees, in its own picture: hidden where a wall stands
// in front, at the size the camera's target gives them. Blended over what is behind, and
// writing no depth, like the other transparent things.
void GLBackend::DrawWorldPanels(RenderSystem& rs, Camera& cam) {
    // The state is set up at the first batch this camera can see, so a camera without panels pays
    // only for the layer tests.
    bool bound = false;
    for (const WorldUiBatch& b : rs.overlay().worldBatches()) {
        if (!cam.cullingMask.Contains(b.layer)) continue;
        if (!bound) {
            EnterPhase(RenderPhase::Transparent);
            if (!UseSurface(kFeatureMainTex, LightSet{})) return;
            // This shader variant is shared with unlit textured materials, and uniforms stay in
            // the program, so whatever such a material left has to be overwritten.
            SetColor(surface_->Loc("uColor"), Color::white());
            glUniform4f(surface_->Loc("uEmissive"), 0, 0, 0, 1);
            glUniform1f(surface_->Loc("uTextureWarping"), 0);
            glUniform1f(surface_->Loc("uVertexWarping"), 0);
            glUniform2f(surface_->Loc("uMainTexOffset"), 0, 0);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // A panel seen from behind still shows, as it does to the pointer's ray.
            glDisable(GL_CULL_FACE);
            bound = true;
        }
        panelVerts_.clear();
        panelIndices_.clear();
        for (const WorldUiVertex& v : b.vertices) {
            // The batch lists its triangles corner by corner, so the indices simply count up;
            // DrawDynamic draws nothing without them.
            panelIndices_.push_back(static_cast<uint32_t>(panelVerts_.size()));
            panelVerts_.push_back(MakeVertex(v.position, {0, 0, -1}, v.uv, v.color));
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(b.texture));
        DrawDynamic(panelVerts_, panelIndices_);
    }
    if (bound) glEnable(GL_CULL_FACE);
}

// Draws the outlined meshes a second time as an enlarged shell. It binds its program past the
// surface bookkeeping, and so has to clear surface_ at the end.
void GLBackend::DrawOutlines(Camera& cam) {
    const std::vector<Outline*>& outlines = Outline::Active();
    if (outlines.empty()) return;
    glUseProgram(outline_.id);
    SetMatrix(outline_.Loc("uViewProj"), viewProj_);
    // Dropping the front faces leaves the far side of the shell, which the object itself covers
    // except around its rim.
    glCullFace(GL_FRONT);
    for (Outline* o : outlines) {
        if (!o->isActiveAndEnabled()) continue;
        SetColor(outline_.Loc("uColor"), o->color);
        glUniform1f(outline_.Loc("uWidth"), o->width);
        for (MeshRenderer* r : o->GetComponentsInChildren<MeshRenderer>()) {
            if (!r->isActiveAndEnabled() || !cam.cullingMask.Contains(r->gameObject()->layer())) continue;
            MeshDraw d;
            if (!PrepareMesh(*r, r->bounds(), d)) continue;
            // The shader reads its matrices as instance attributes, so even a single mesh is drawn
            // as one instance, with its data in a buffer of its own.
            GLuint buffer = StreamBuffer();
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &d.instance, GL_STREAM_DRAW);
            // A mirroring transform turns the winding around; without the swap such a mesh would
            // show the near side of the shell and be covered in the outline colour.
            glFrontFace(d.mirrored ? GL_CCW : GL_CW);
            glBindVertexArray(d.mesh->vao);
            BindInstanceAttributes(buffer);
            for (const auto& sub : d.mesh->submeshes) {
                glDrawElementsInstanced(GL_TRIANGLES, sub.second, GL_UNSIGNED_INT, reinterpret_cast<void*>(sub.first), 1);
                CountDraw();
            }
        }
    }
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // The surface variants remember the program they set up last; make them bind again.
    surface_ = nullptr;
}

// Requires a skybox material: DrawCamera calls it only after checking for one.
void GLBackend::DrawSky(Camera& cam, const Matrix4x4& viewProj) {
    Material& m = *RenderSettings::skybox;
    UseProgram(sky_);
    SetMatrix(sky_.Loc("uInvViewProj"), viewProj.inverse());
    SetColor(sky_.Loc("uTint"), m.GetColor("_Tint"));
    SetColor(sky_.Loc("uHorizon"), m.GetColor("_HorizonColor"));
    SetColor(sky_.Loc("uGround"), m.GetColor("_GroundColor"));
    // A material without the property gets 1, which leaves the colours unchanged.
    glUniform1f(sky_.Loc("uExposure"), m.HasProperty("_Exposure") ? m.GetFloat("_Exposure") : 1.0f);
    glUniform1f(sky_.Loc("uRotation"), m.GetFloat("_Rotation"));
    auto tex = m.mainTexture();
    glUniform1i(sky_.Loc("uHasTexture"), tex ? 1 : 0);
    glUniform1i(sky_.Loc("uMainTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    // With no texture the white one is bound, so the sampler has a valid picture even though the
    // shader does not read it.
    glBindTexture(GL_TEXTURE_2D, TextureId(tex));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The covering triangle runs counter-clockwise, which counts as a back face here, so culling
    // would remove the whole sky.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw();
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    (void)cam;
}

// Picks the surface variant for a material and sets its uniforms. Null lights mean an unlit draw.
// A value in the renderer's property block wins over the one the material resolves to, and
// overrideTex wins over both for the main texture. Returns false if the variant does not build.
bool GLBackend::BindMaterial(const Renderer& r, const Material& m, const LightSet* lights,
                             const std::shared_ptr<Texture>& overrideTex) {
    const bool lit = lights != nullptr;
    // The names are turned into ids once, on the first call, as this runs for a great many draws.
    static const int kColor = Shader::PropertyToID("_Color"), kMainTex = Shader::PropertyToID("_MainTex"),
                     kEmissiveColor = Shader::PropertyToID("_EmissiveColor"),
                     kEmissiveTex = Shader::PropertyToID("_EmissiveTex"),
                     kEmissiveIntensity = Shader::PropertyToID("_EmissiveIntensity"),
                     kTextureWarping = Shader::PropertyToID("_TextureWarping"),
                     kVertexWarping = Shader::PropertyToID("_VertexWarping"),
                     kMainTexOffset = Shader::PropertyToID("_MainTex_Offset"),
                     kUnderwater = Shader::PropertyToID("_IsUnderwater");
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
    // A property that holds something other than a texture counts as no texture.
    auto texture = [&](int id) -> std::shared_ptr<Texture> {
        const ShaderValue* v = value(id);
        auto* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr;
        return t ? *t : nullptr;
    };
    Color emissive = color(kEmissiveColor, Color::black()) * number(kEmissiveIntensity, 1.0f);
    std::shared_ptr<Texture> mainTex = overrideTex ? overrideTex : texture(kMainTex);
    std::shared_ptr<Texture> emissiveTex = texture(kEmissiveTex);
    // Emission exists only in lit variants, and a black one adds nothing, so it is then left out
    // of the shader altogether.
    bool glows = lit && (emissive.r > 0 || emissive.g > 0 || emissive.b > 0);
    // The features ask only for what this draw needs, so a plain material does not pay for fog,
    // emission or texture reads it has no use for.
    int features = (lit ? kFeatureLit : 0) | (mainTex ? kFeatureMainTex : 0) | (glows ? kFeatureEmissive : 0) |
                   (glows && emissiveTex ? kFeatureEmissiveTex : 0) | (RenderSettings::fog ? kFeatureFog : 0) |
                   (Shader::GetGlobalInt(kUnderwater) != 0 ? kFeatureUnderwater : 0);
    // Comes before the uniforms, because glUniform calls write to the program that is current.
    if (!UseSurface(features, lit ? *lights : LightSet{})) return false;
    if (lit) BindLights(*lights);
    SetColor(surface_->Loc("uColor"), color(kColor, Color::white()));
    glUniform4f(surface_->Loc("uEmissive"), emissive.r, emissive.g, emissive.b, 1);
    glUniform1f(surface_->Loc("uTextureWarping"), number(kTextureWarping, 0));
    glUniform1f(surface_->Loc("uVertexWarping"), number(kVertexWarping, 0));
    const ShaderValue* offset = value(kMainTexOffset);
    const Vector4 uvOffset = offset ? ShaderValueAsVector(*offset) : Vector4{};
    glUniform2f(surface_->Loc("uMainTexOffset"), uvOffset.x, uvOffset.y);
    if (glows && emissiveTex) {
        // EnsureTexture binds on the active unit, so unit 1 must be active during the look-up and
        // unit 0 again after it; the main texture below counts on unit 0.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, TextureId(emissiveTex));
        glActiveTexture(GL_TEXTURE0);
    }
    // Without a main texture nothing is bound, since that variant does not sample it.
    if (mainTex) glBindTexture(GL_TEXTURE_2D, TextureId(mainTex));
    return true;
}

// Makes the variant for these features and light counts current, building it on first use. The key
// keeps the counts in separate hex digits: 3 lights with 1 directional and 1 spot give 0x311 below
// the features. The uniforms of the current camera are sent the first time a variant is used under
// it.
bool GLBackend::UseSurface(int features, const LightSet& lights) {
    int count = 0, directional = 0, spots = 0;
    // Unlit variants count no lights, so different light sets do not lead to copies of the same
    // shader.
    if (features & kFeatureLit) {
        count = lights.count;
        directional = lights.directional;
        spots = lights.spots;
    }
    // Each count fits in 4 bits (at most kMaxLights), the features above them.
    SurfaceProgram& p = surfaces_[(features << 12) | (count << 8) | (directional << 4) | spots];
    // A failure is remembered, so a broken variant is compiled and logged once and not at every
    // draw.
    if (!p.id && !p.failed) {
        std::string fs = "#define LIGHTS " + std::to_string(count) + "\n#define DIRECTIONAL_LIGHTS " +
                         std::to_string(directional) + "\n#define SPOT_LIGHTS " + std::to_string(spots) + "\n";
        for (int i = 0; i < kSurfaceFeatureBits; ++i)
            if (features & (1 << i)) fs += std::string("#define ") + kSurfaceDefines[i] + "\n";
        fs += kSurfaceFS;
        p.failed = !Link(p, header_, kSurfaceVS, fs, "surface");
    }
    if (p.failed) return false;
    // Saves the program switch between draws of the same variant. That holds only while code that
    // binds another program resets surface_, as DrawOutlines does.
    if (surface_ != &p) {
        glUseProgram(p.id);
        surface_ = &p;
    }
    // Uniform values stay in the program, so once per camera is enough. DrawCamera raises the
    // stamp after it has set the new view.
    if (p.viewStamp != viewStamp_) {
        p.viewStamp = viewStamp_;
        // Forces BindLights to send again: the same lights may have moved or changed colour since
        // the last camera.
        p.lightCount = -1;
        SetMatrix(p.Loc("uViewProj"), viewProj_);
        glUniform3f(p.Loc("uCameraPos"), cameraPos_.x, cameraPos_.y, cameraPos_.z);
        glUniform3f(p.Loc("uAmbient"), RenderSettings::ambientLight.r, RenderSettings::ambientLight.g,
                    RenderSettings::ambientLight.b);
        glUniform1i(p.Loc("uFogMode"), RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : 0);
        SetColor(p.Loc("uFogColor"), RenderSettings::fogColor);
        glUniform3f(p.Loc("uFogParams"), RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                    RenderSettings::fogDensity);
        glUniform1i(p.Loc("uMainTex"), 0);
        glUniform1i(p.Loc("uEmissiveTex"), 1);
    }
    return true;
}

// Chooses the lights for one object by layer and reach, the nearest first. Directional lights get
// order -1 and so come before any lamp. If more than kMaxLights are found, the farthest lamps are
// dropped.
GLBackend::LightSet GLBackend::PickLights(const Renderer& r, const Bounds& b) const {
    int layer = r.gameObject()->layer();
    struct Pick {
        Light* light;
        float order;
    };
    std::array<Pick, 32> picks;  // more lights than this in reach of one object is a level to fix
    int found = 0;
    for (Light* l : viewLights_) {
        if (found == static_cast<int>(picks.size())) break;
        if (!l->cullingMask.Contains(layer)) continue;
        if (l->type == LightType::Directional) {
            picks[found++] = {l, -1};
            continue;
        }
        // Measured to the nearest point of the bounds, so a lamp inside a large room's box has
        // distance 0 even if it is far from the centre.
        float d = std::sqrt(b.SqrDistance(l->transform()->position()));
        if (d <= l->range) picks[found++] = {l, d};
    }
    std::stable_sort(picks.begin(), picks.begin() + found, [](const Pick& a, const Pick& p) { return a.order < p.order; });
    LightSet set;
    set.count = std::min(found, kMaxLights);
    // Kept in the shader's order: directional, points, spots.
    std::stable_partition(picks.begin(), picks.begin() + set.count,
                          [](const Pick& p) { return p.light->type != LightType::Spot; });
    // Counts the kinds after the cut to kMaxLights. The shader variant takes its loop limits from
    // these counts, so they must match the order of the array.
    for (int i = 0; i < set.count; ++i) {
        set.lights[i] = picks[i].light;
        if (picks[i].light->type == LightType::Directional) ++set.directional;
        if (picks[i].light->type == LightType::Spot) ++set.spots;
    }
    return set;
}

// Sends the light set to the current surface program, so UseSurface must come first. Nothing is
// sent when this program already has the same lights in the same order under this camera.
void GLBackend::BindLights(const LightSet& set) {
    SurfaceProgram& prog = *surface_;
    if (prog.lightCount == set.count && std::equal(set.lights.begin(), set.lights.begin() + set.count, prog.lights.begin()))
        return;
    prog.lightCount = set.count;
    std::copy(set.lights.begin(), set.lights.end(), prog.lights.begin());
    int n = set.count;
    float pos[kMaxLights * 4] = {}, dir[kMaxLights * 4] = {}, col[kMaxLights * 4] = {};
    for (int i = 0; i < n; ++i) {
        Light* l = set.lights[i];
        Vector3 p = l->transform()->position(), f = l->transform()->forward();
        // spotAngle is the full cone, so 90 degrees gives cos 45 = 0.707. The clamp keeps the half
        // angle between 0.5 and 89.5 degrees. The other kinds get a value too, but the shader does
        // not read it for them.
        float cosEdge = std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        float* pp = &pos[i * 4];
        float* dd = &dir[i * 4];
        float* cc = &col[i * 4];
        pp[0] = p.x; pp[1] = p.y; pp[2] = p.z; pp[3] = 1;
        dd[0] = f.x; dd[1] = f.y; dd[2] = f.z; dd[3] = cosEdge;
        cc[0] = l->color.r * l->intensity; cc[1] = l->color.g * l->intensity; cc[2] = l->color.b * l->intensity;
        const float range = std::max(l->range, kMinLightRange);
        // Lets the shader find the falloff from squared distances: a range of 10 stores 0.01, and
        // at 5 metres 25 * 0.01 gives 0.25.
        cc[3] = 1.0f / (range * range);
    }
    // The variant's loop runs over these only: an object far from the lamps pays for none.
    if (n == 0) return;
    glUniform4fv(prog.Loc("uLightPos"), n, pos);
    glUniform4fv(prog.Loc("uLightDir"), n, dir);
    glUniform4fv(prog.Loc("uLightColor"), n, col);
}

// Hands out the next buffer of the pool and adds one when they run out. No buffer is given twice
// within a frame, so an upload does not overwrite data an earlier draw may still be reading. The
// pool stays as large as the busiest frame so far.
GLuint GLBackend::StreamBuffer() {
    if (streamNext_ == streamBuffers_.size()) {
        GLuint b = 0;
        glGenBuffers(1, &b);
        streamBuffers_.push_back(b);
    }
    return streamBuffers_[streamNext_++];
}

// Fills two pool buffers and ties them to the shared vertex array. The vertices must already be in
// world space, because the instance matrix is set to identity.
void GLBackend::UploadDynamic(const std::vector<Vertex>& verts, const std::vector<uint32_t>& indices) {
    glBindVertexArray(dynVao_);
    SetIdentityInstance();
    GLuint vb = StreamBuffer(), ib = StreamBuffer();
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
    // Each upload uses a different buffer and attribute pointers keep the buffer they were set
    // with, so the layout is set again every time.
    SetVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
}

// Draws with whichever program is current, so the caller binds its material first. Empty input
// draws nothing and takes no buffers.
void GLBackend::DrawDynamic(const std::vector<Vertex>& verts, const std::vector<uint32_t>& indices) {
    if (verts.empty() || indices.empty()) return;
    UploadDynamic(verts, indices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    CountDraw();
}

// Builds a ribbon that turns its flat side to the camera, two vertices per point. width and color
// are asked at t, the share of the length covered: points at 0, 1 and 4 metres get t = 0, 0.25 and
// 1.
void GLBackend::DrawLine(const std::vector<Vector3>& input, bool loop, Camera& cam, const std::function<float(float)>& width,
                         const std::function<Color(float)>& color) {
    std::vector<Vector3> pts = input;
    // Closes the loop by repeating the first point. With two points that would only run back over
    // the same segment.
    if (loop && pts.size() > 2) pts.push_back(pts.front());
    if (pts.size() < 2) return;
    std::vector<float> along(pts.size(), 0);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(pts[i], pts[i - 1]);
    // If all points coincide the length is 0; dividing by 1 instead gives t = 0 for all of them.
    float total = along.back() > 0 ? along.back() : 1;
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
    Vector3 camPos = cam.transform()->position();
    for (size_t i = 0; i < pts.size(); ++i) {
        // From the previous point to the next, so neighbouring segments share a bend's direction;
        // at the two ends the point itself stands in for the missing neighbour.
        Vector3 tangent = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
        // An orthographic camera looks the same way everywhere, so its position does not matter
        // there.
        Vector3 toCam = cam.orthographic ? -cam.transform()->forward() : camPos - pts[i];
        Vector3 side = Vector3::Cross(tangent, toCam).normalized();
        float t = along[i] / total;
        float half = width(t) * 0.5f;
        Color c = color(t);
        verts.push_back(MakeVertex(pts[i] - side * half, toCam.normalized(), {t, 0}, c));
        verts.push_back(MakeVertex(pts[i] + side * half, toCam.normalized(), {t, 1}, c));
        if (i > 0) {
            // Joins this pair of vertices to the one before: for i = 1, b is 2 and the triangles
            // are 0, 1, 3 and 0, 3, 2.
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
    // The material's texture wins; without one the soft dot made in Init is used.
    BindMaterial(ps, *m, nullptr, tex ? tex : std::static_pointer_cast<Texture>(particleTex_));
    Quaternion q = cam.transform()->rotation();
    // All particles share the camera's axes, so the squares stay parallel to the picture instead
    // of each turning toward the camera's position.
    Vector3 right = q * Vector3::right(), up = q * Vector3::up(), back = -(q * Vector3::forward());
    // Far particles first so that overlapping ones blend in order.
    std::vector<std::pair<float, const Particle*>> order;
    Vector3 camPos = cam.transform()->position(), fwd = cam.transform()->forward();
    // Holds pointers into the particle list, so that list must not change before the drawing below
    // is done.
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

// Draws a sprite as two triangles placed in the world here on the CPU, since the dynamic path
// applies no model matrix. Without a sprite it draws nothing.
void GLBackend::DrawSprite(SpriteRenderer& s) {
    if (!s.sprite) return;
    std::shared_ptr<Material> m = s.sharedMaterial();
    if (!m) {
        static const std::shared_ptr<Material> fallback = Material::Create("Sprite");
        m = fallback;
    }
    // The sprite's own texture replaces the material's.
    BindMaterial(s, *m, nullptr, s.sprite->texture);
    Vector2 size = s.sprite->worldSize();
    Vector2 pivot = s.sprite->pivot;
    Rect uv = s.sprite->uvRect();
    // The pivot is a fraction of the size that lands on the transform's origin: a 2 by 1 sprite
    // with pivot (0.5, 0) spans x from -1 to 1 and y from 0 to 1.
    float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x, y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
    // Flipping swaps the texture coordinates and leaves the corners alone, so the sprite covers
    // the same area whatever its pivot.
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

void GLBackend::ApplyColorPrecision(GLuint source, GLuint fbo, int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    UseProgram(precision_);
    glUniform1i(precision_.Loc("uTex"), 0);
    glUniform1f(precision_.Loc("uLevels"), colorPrecision_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw();
}

// Quantises a render target in place: its picture is copied to the scratch one, which is then read
// while the target is written.
void GLBackend::QuantiseTarget(const RenderTexture& target) {
    GlTexture* g = EnsureTexture(target);
    const int w = target.width(), h = target.height();
    EnterPhase(RenderPhase::ColorPrecision);
    EnsureScratch(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo_);
    // The scissor box clips a blit as well, so it is switched off before the copy.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    ApplyColorPrecision(scratchTex_, g->fbo, w, h);
}

// Draws the screen overlay in batch order over the finished picture. It always goes to the screen
// target, whichever framebuffer the last camera used.
void GLBackend::DrawOverlay(RenderSystem& rs) {
    const auto& batches = rs.overlay().batches();
    if (batches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget_);
    glViewport(0, 0, screenW_, screenH_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    UseProgram(overlay_);
    glUniform2f(overlay_.Loc("uScreen"), static_cast<float>(screenW_), static_cast<float>(screenH_));
    glUniform1i(overlay_.Loc("uTex"), 0);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    // Everything goes up in one buffer; each run of one texture is then one draw.
    // Triangles with no opacity at any corner blend to nothing, yet a faded-out full-screen
    // image would still cost a screen of pixels; they are left out.
    overlayVerts_.clear();
    runs_.clear();
    std::vector<bool> runInverts;  // beside runs_: the run draws with the inverting blend
    for (auto& b : batches) {
        size_t before = overlayVerts_.size();
        // Steps by whole triangles; one or two vertices left over at the end are ignored.
        for (size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
            const OverlayVertex* t = &b.vertices[i];
            // One corner with some opacity is enough to keep the triangle, since the colour fades
            // across it.
            if (t[0].color.a <= 0 && t[1].color.a <= 0 && t[2].color.a <= 0) continue;
            overlayVerts_.insert(overlayVerts_.end(), t, t + 3);
        }
        size_t added = overlayVerts_.size() - before;
        // A batch that is wholly invisible starts no run, so the batches on either side of it can
        // still join. Only neighbours join, which keeps the painting order.
        if (added == 0) continue;
        // A run of one texture is one draw, even where empty batches split it.
        if (!runs_.empty() && runs_.back().first == b.texture && runInverts.back() == b.invert) {
            runs_.back().second += added;
        } else {
            runs_.push_back({b.texture, added});
            runInverts.push_back(b.invert);
        }
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVerts_.size() * sizeof(OverlayVertex)),
                 overlayVerts_.data(), GL_STREAM_DRAW);
    // The first vertex of the current run in the shared buffer: runs of 6 and 12 vertices draw
    // from 0 and from 6.
    size_t start = 0;
    for (size_t r = 0; r < runs_.size(); ++r) {
        auto& [texture, count] = runs_[r];
        // Inverting: the result is (1 - behind) where the mark is opaque and white.
        if (runInverts[r]) glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start), static_cast<GLsizei>(count));
        CountDraw();
        start += count;
    }
    glDisable(GL_BLEND);
}

// Copies the screen picture to the window, scaled to its pixel size with nearest sampling: 640x360
// in a 1280x720 window makes each pixel a 2x2 block. Without a window there is nowhere to copy to,
// and the picture stays readable through ReadScreen.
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

// Reads a framebuffer as RGBA bytes. GL returns the bottom row first, and the rows are left in
// that order.
bool GLBackend::ReadFramebuffer(GLuint fbo, int w, int h, PixelImage& out) {
    out.width = w;
    out.height = h;
    // Widened before multiplying, so the size of a large picture is not computed in int.
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The picture on screen is opaque whatever blending left in the alpha channel.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

// Fails until a frame is finished, and again after a resize until the next one. If the frame went
// straight into the window, this reads the window's own buffer, whose content is undefined after a
// buffer swap.
bool GLBackend::ReadScreen(PixelImage& out) {
    if (!drewFrame_) return false;
    return ReadFramebuffer(screenTarget_, screenW_, screenH_, out);
}

// Reads what is there and makes nothing: a target that has not been prepared by this backend gives
// false and leaves out untouched.
bool GLBackend::ReadTexture(const RenderTexture& target, PixelImage& out) {
    auto* g = dynamic_cast<GlTexture*>(target.gpu.get());
    if (!g || !g->fbo || g->owner.lock() != token_) return false;
    return ReadFramebuffer(g->fbo, target.width(), target.height(), out);
}

}  // namespace gl

// Needs a current GL context. Returns null if the setup fails; Init has then logged the reason.
std::unique_ptr<RenderBackend> CreateGLBackend() {
    auto b = std::make_unique<gl::GLBackend>();
    if (!b->Init()) return nullptr;
    return b;
}

}  // namespace engine
