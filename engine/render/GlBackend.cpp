/*
 * Draws a frame with OpenGL 3.3 or WebGL 2: the 3-D image of the cameras, optional shadow maps and
 * post-processing, then the ImGui overlay. BeginFrame picks and clears the target, DrawCamera runs
 * for each camera, EndScene resolves the samples and runs the post pass into the window, and
 * DrawOverlay follows so that the UI is neither multisampled nor tone-mapped. Meshes and textures
 * are uploaded on first use, cached by id and version, and dropped by Release. The methods share
 * one GL context and its state, so each pass sets the state it depends on. CreateGlBackend checks
 * the version and builds the shaders.
 */
#include "engine/render/GlBackend.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
#include <imgui.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Shared by the colour pass and the shadow pass, so both place vertices identically. Locations 0
// to 2 are per vertex, 3 to 6 are the columns of the model matrix, and 7 is the colour. The
// numbers must match the attribute calls in Init, BindInstances, BindDynamic and MeshFor.
const char* kSceneVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aM0;
layout(location = 4) in vec4 aM1;
layout(location = 5) in vec4 aM2;
layout(location = 6) in vec4 aM3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTexScale;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
out vec3 vWorld;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 world = m * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // mat3(m) is exact for rotations and uniform scale, close enough for the mild non-uniform
    // scales of our primitive parts.
    vNormal = mat3(m) * aNormal;
    vUv = aUv * uTexScale;
    vColor = aColor;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Fog grows linearly: with a range of 10 to 30, a pixel at distance 20 gets f = 0.5. Points
// outside the shadow map count as lit. The depth bias grows as the surface turns from the light:
// 0.0008 when facing it, 0.00125 when the dot product is 0.5, up to 0.0025 at a right angle. Soft
// mode averages a 3 x 3 block of comparisons. Strength scales the result: 0.5 leaves half of the
// direct light in full shadow, and ambient light is unaffected.
const char* kSceneFs = R"(in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vLightPos;
in vec3 vWorld;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uLit;
uniform int uShadowMode;  // 0 off, 1 hard, 2 soft
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uFog;       // 0 none, 1 blend toward the fog colour, 2 fade out (additive effects)
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end distance from the camera
uniform vec3 uCameraPos;
out vec4 oColor;
vec4 Fogged(vec4 c) {
    if (uFog == 0) return c;
    float f = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    if (uFog == 2) return vec4(c.rgb * (1.0 - f), c.a);
    return vec4(mix(c.rgb, uFogColor, f), c.a);
}
float Shadow(vec3 n) {
    if (uShadowMode == 0) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - dot(n, -uLightDir)), 0.0008);
    float z = p.z - bias;
    if (uShadowMode == 1) return texture(uShadow, vec3(p.xy, z));
    float s = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) s += texture(uShadow, vec3(p.xy + vec2(x, y) * uShadowTexel, z));
    return s / 9.0;
}
void main() {
    vec4 base = texture(uTex, vUv) * vColor;
    if (uLit == 0) { oColor = Fogged(base); return; }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float lit = ndl > 0.0 ? ndl * mix(1.0, Shadow(n), uShadowStrength) : 0.0;
    oColor = Fogged(vec4(base.rgb * (uAmbient + uLightColor * lit), base.a));
}
)";

// The sky: one full-screen triangle at the far plane; each pixel's view direction picks its
// colour by elevation.
const char* kSkyVs = R"(layout(location = 0) in vec3 aPos;
out vec2 vNdc;
void main() {
    vNdc = aPos.xy;
    gl_Position = vec4(aPos.xy, 1.0, 1.0);
}
)";

// A pixel is projected back to the far plane, and the direction from the camera to that point
// gives the elevation. The top colour is reached at a direction y of 0.55, the ground colour
// already at -0.12, so the horizon band is much narrower below than above.
const char* kSkyFs = R"(in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
out vec4 oColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = dir.y;
    vec3 c = up >= 0.0 ? mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 0.55, up))
                       : mix(uSkyHorizon, uSkyGround, smoothstep(0.0, 0.12, -up));
    oColor = vec4(c, 1.0);
}
)";

// Post-processing: the 3-D image (half float, may exceed 1) through exposure, the filmic curve,
// saturation and the vignette, into the window. Drawn with the sky's full-screen triangle.
const char* kPostVs = R"(layout(location = 0) in vec3 aPos;
out vec2 vUv;
void main() {
    vUv = aPos.xy * 0.5 + 0.5;
    gl_Position = vec4(aPos.xy, 0.0, 1.0);
}
)";

// Negative input is cut to 0 before the curve, which maps 0 to 0 and 1 to about 0.80 (2.54 /
// 3.16), leaving room for values above 1. Saturation 0 gives grey and 1 leaves the colour as it
// is; values above 1 can leave the range, hence the second clamp.
const char* kPostFs = R"(in vec2 vUv;
uniform sampler2D uScene;
uniform float uExposure;
uniform float uSaturation;
uniform float uVignette;
uniform float uVignetteStart;
uniform float uAspect;  // width / height
out vec4 oColor;
vec3 Filmic(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
void main() {
    vec3 c = Filmic(max(texture(uScene, vUv).rgb, vec3(0.0)) * uExposure);
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = clamp(mix(vec3(luma), c, uSaturation), 0.0, 1.0);
    // Distance from the centre with the width's aspect, so the darkening is round, not oval;
    // 1 at the far corners.
    vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0);
    float r = length(d) / length(vec2(0.5 * uAspect, 0.5));
    float dark = uVignette * smoothstep(uVignetteStart, 1.0, r);
    oColor = vec4(c * (1.0 - dark), 1.0);
}
)";

// Empty because the depth is written without the shader's help, and the shadow framebuffer has no
// colour attachment to fill.
const char* kDepthFs = R"(void main() {}
)";

// Positions arrive in ImGui's own units, and uProj, set in DrawOverlay, turns them into clip
// space.
const char* kUiVs = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    // ImGui's UVs count rows from the top; our textures store rows from the bottom.
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// Glyphs, images and plain shapes all go through this one shader; a plain shape just needs a white
// texel, so the vertex colour comes through unchanged.
const char* kUiFs = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Every shader is written once, in the common ground of GLSL 3.30 core and GLSL ES 3.00 (explicit
// float literals, no implicit int-to-float conversions); only this header differs. OpenGL ES 3.0 /
// WebGL 2 fragment shaders have no default float precision, so it is given here.
#ifdef __EMSCRIPTEN__
constexpr const char* kShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
#else
constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

// Returns 0 on failure and appends the driver's message to `log`, so one string can collect the
// errors of several shaders. The header goes first because GLSL wants #version ahead of all other
// code.
GLuint Compile(GLenum type, const char* src, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {kShaderHeader, src};
    // With null for the lengths, both strings are read up to their terminating zero and joined.
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from two sources and returns 0 if a compile or the link fails. Both stages are
// compiled before the check, so the log holds the errors of both.
GLuint Link(const char* vs, const char* fs, std::string& log) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log), f = Compile(GL_FRAGMENT_SHADER, fs, log);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Shaders still attached to a program are only marked here; the driver frees them together
    // with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log += buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Uniform locations of the scene program, looked up once after linking so that drawing does no
// lookups by name. A name the driver dropped as unused gives -1, which the glUniform calls ignore.
struct SceneUniforms {
    GLint viewProj, lightViewProj, texScale, tex, shadow, lit, shadowMode, shadowStrength,
        shadowTexel, lightDir, lightColor, ambient, fog, fogColor, fogRange, cameraPos;
    void Find(GLuint p) {
        viewProj = glGetUniformLocation(p, "uViewProj");
        lightViewProj = glGetUniformLocation(p, "uLightViewProj");
        texScale = glGetUniformLocation(p, "uTexScale");
        tex = glGetUniformLocation(p, "uTex");
        shadow = glGetUniformLocation(p, "uShadow");
        lit = glGetUniformLocation(p, "uLit");
        shadowMode = glGetUniformLocation(p, "uShadowMode");
        shadowStrength = glGetUniformLocation(p, "uShadowStrength");
        shadowTexel = glGetUniformLocation(p, "uShadowTexel");
        lightDir = glGetUniformLocation(p, "uLightDir");
        lightColor = glGetUniformLocation(p, "uLightColor");
        ambient = glGetUniformLocation(p, "uAmbient");
        fog = glGetUniformLocation(p, "uFog");
        fogColor = glGetUniformLocation(p, "uFogColor");
        fogRange = glGetUniformLocation(p, "uFogRange");
        cameraPos = glGetUniformLocation(p, "uCameraPos");
    }
};

// GPU copy of one Mesh. `vao` 0 means that nothing has been created yet; `version` is that of the
// Mesh at its last upload, and a difference makes MeshFor upload again.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
};

// GPU copy of one Texture, with the same scheme as GpuMesh: id 0 is not created yet, and a
// different version means a new upload in BindTexture.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
};

// One interleaved vertex as MeshFor uploads it. The attribute offsets are taken from this struct,
// so a new field also needs its own attribute call there.
struct MeshVertex {
    Vector3 p;
    Vector3 n;
    Vector2 uv;
};

// Owns the GL objects whose ids it stores. The context must be current whenever a method or the
// destructor runs.
class GlBackend final : public RenderBackend {
public:
    // Links the programs, looks up their uniforms and records the fixed vertex layouts. On a
    // shader error it returns false with the collected log in `error`; the object can still be
    // destroyed then, since GL ignores deletes of id 0.
    bool Init(std::string* error) {
        std::string log;
        scene_ = Link(kSceneVs, kSceneFs, log);
        depth_ = Link(kSceneVs, kDepthFs, log);
        ui_ = Link(kUiVs, kUiFs, log);
        sky_ = Link(kSkyVs, kSkyFs, log);
        post_ = Link(kPostVs, kPostFs, log);
        if (!scene_ || !depth_ || !ui_ || !sky_ || !post_) {
            if (error) *error = "OpenGL shaders did not compile (" + log + ")";
            return false;
        }
        su_.Find(scene_);
        depthViewProj_ = glGetUniformLocation(depth_, "uViewProj");
        uiProj_ = glGetUniformLocation(ui_, "uProj");
        uiTex_ = glGetUniformLocation(ui_, "uTex");
        skyInvViewProj_ = glGetUniformLocation(sky_, "uInvViewProj");
        skyCameraPos_ = glGetUniformLocation(sky_, "uCameraPos");
        skyTop_ = glGetUniformLocation(sky_, "uSkyTop");
        skyHorizon_ = glGetUniformLocation(sky_, "uSkyHorizon");
        skyGround_ = glGetUniformLocation(sky_, "uSkyGround");
        pu_.scene = glGetUniformLocation(post_, "uScene");
        pu_.exposure = glGetUniformLocation(post_, "uExposure");
        pu_.saturation = glGetUniformLocation(post_, "uSaturation");
        pu_.vignette = glGetUniformLocation(post_, "uVignette");
        pu_.vignetteStart = glGetUniformLocation(post_, "uVignetteStart");
        pu_.aspect = glGetUniformLocation(post_, "uAspect");
        glGenVertexArrays(1, &skyVao_);
        glGenBuffers(1, &skyVbo_);
        glBindVertexArray(skyVao_);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
        // One triangle reaching to 3 on both axes covers the whole clip square from -1 to 1, with
        // no diagonal seam as two triangles would have. The sky and the post pass both use it.
        const float skyTriangle[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
        glBufferData(GL_ARRAY_BUFFER, sizeof skyTriangle, skyTriangle, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
        glBindVertexArray(0);
        glGenBuffers(1, &instanceVbo_);
        glGenBuffers(1, &dynVbo_);
        // The vertex array remembers which buffer each attribute reads, so UploadFrameData can
        // refill dynVbo_ later without repeating this setup. Locations 3 to 6 stay off here;
        // BindDynamic supplies them as constants.
        glGenVertexArrays(1, &dynVao_);
        glBindVertexArray(dynVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        const GLsizei stride = sizeof(DynamicVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(DynamicVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(DynamicVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(DynamicVertex, uv));
        // Colour sits at location 7, as for instances, but here it advances per vertex because no
        // divisor is set.
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)offsetof(DynamicVertex, color));
        glGenVertexArrays(1, &uiVao_);
        glGenBuffers(1, &uiVbo_);
        glGenBuffers(1, &uiIbo_);
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        // The index buffer binding is part of the vertex array, so uiVao_ must be bound at this
        // point.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              (void*)offsetof(ImDrawVert, pos));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              (void*)offsetof(ImDrawVert, uv));
        glEnableVertexAttribArray(2);
        // ImGui packs a colour into four bytes; GL_TRUE scales them to 0..1, so 255 reaches the
        // shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              (void*)offsetof(ImDrawVert, col));
        // Unbound so that later buffer setup cannot change the UI layout by accident.
        glBindVertexArray(0);
        return true;
    }

    // Frees the cached meshes and textures first, then the buffers, targets and programs. Objects
    // that were never made have id 0, which the delete calls skip.
    ~GlBackend() override {
        for (auto& [id, m] : meshes_) FreeMesh(m);
        for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
        glDeleteBuffers(1, &instanceVbo_);
        glDeleteBuffers(1, &dynVbo_);
        glDeleteVertexArrays(1, &dynVao_);
        glDeleteBuffers(1, &uiVbo_);
        glDeleteBuffers(1, &uiIbo_);
        glDeleteVertexArrays(1, &uiVao_);
        FreeTargets();
        FreeShadow();
        glDeleteProgram(post_);
        glDeleteProgram(scene_);
        glDeleteProgram(depth_);
        glDeleteProgram(ui_);
        glDeleteProgram(sky_);
        glDeleteVertexArrays(1, &skyVao_);
        glDeleteBuffers(1, &skyVbo_);
    }

    bool IsGpu() const override { return true; }

    // Starts a frame of the given size in pixels. The sample count is cut to what the driver
    // supports, and the offscreen targets are rebuilt only when the size, the sample count or the
    // use of post-processing changes. A null `post` means no post-processing.
    void BeginFrame(int width, int height, int msaa, const PostProcessProfile* post) override {
        width_ = width;
        height_ = height;
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        msaa = std::min(msaa, static_cast<int>(maxSamples));
        const bool wantPost = post != nullptr;
        // Compares with what was asked for, not with what was obtained. A request the driver
        // refused is therefore not tried, and warned about, again every frame.
        if (msaa != askedSamples_ || width != targetW_ || height != targetH_ ||
            wantPost != askedPost_)
            MakeTargets(width, height, msaa, wantPost);
        // Copied each frame, so new exposure or vignette values take effect without rebuilding the
        // targets.
        if (post) profile_ = *post;
        glBindFramebuffer(GL_FRAMEBUFFER, SceneFbo());
        glViewport(0, 0, width, height);
        // glClear obeys the scissor rectangle and the write masks. Each is reset first, or state
        // left by an earlier pass would keep parts of the old image.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Draws one camera into its viewport: upload, shadow map, clear, sky, opaque commands, then
    // blended ones. Several cameras may draw into one frame; their clear flags decide what they
    // keep of the image below.
    void DrawCamera(const CameraFrame& f) override {
        // Comes before both passes, since the shadow map and the colour image draw from the same
        // instance and vertex buffers.
        UploadFrameData(f);
        const bool shadows = f.light.shadows != ShadowQuality::Off && f.light.shadowMapSize > 0;
        if (shadows) DrawShadowMap(f);

        // DrawShadowMap leaves its own framebuffer and viewport bound, so both are set again here.
        glBindFramebuffer(GL_FRAMEBUFFER, SceneFbo());
        glViewport(f.viewportX, f.viewportY, f.viewportW, f.viewportH);
        // The viewport does not limit glClear, but the scissor does. Without it, a small camera in
        // a corner would wipe the whole frame.
        glEnable(GL_SCISSOR_TEST);
        glScissor(f.viewportX, f.viewportY, f.viewportW, f.viewportH);
        // With depth writes off, glClear would leave the old depth in place.
        glDepthMask(GL_TRUE);
        // Skybox clears to the background colour too, which stays visible when the atmosphere has
        // no sky. Flags other than the ones tested here clear nothing, so the camera draws over
        // the existing colour and depth.
        if (f.clearFlags == CameraClearFlags::SolidColor ||
            f.clearFlags == CameraClearFlags::Skybox) {
            glClearColor(f.background.r, f.background.g, f.background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (f.clearFlags == CameraClearFlags::Depth) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);

        const Matrix4 viewProj = f.projection * f.view;
        // The sky writes no depth and ignores it, so it has to come before the scene, which then
        // covers it.
        if (f.atmosphere.sky && f.clearFlags == CameraClearFlags::Skybox) DrawSky(f, viewProj);

        // Selected after DrawSky, which switches to its own program; glUniform calls act on the
        // program in use.
        glUseProgram(scene_);
        glUniformMatrix4fv(su_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(su_.lightViewProj, 1, GL_FALSE, glm::value_ptr(f.light.lightViewProj));
        glUniform3fv(su_.lightDir, 1, glm::value_ptr(f.light.direction));
        glUniform3fv(su_.lightColor, 1, glm::value_ptr(f.light.color));
        glUniform3fv(su_.ambient, 1, glm::value_ptr(f.light.ambient));
        glUniform1f(su_.shadowStrength, f.light.shadowStrength);
        // One texel in UV units, the step between the soft shadow's samples: a map of 2048 gives
        // 1/2048. The lower bound of 1 prevents a division by zero when shadows have no size.
        glUniform1f(su_.shadowTexel, 1.0f / std::max(f.light.shadowMapSize, 1));
        glUniform1i(su_.tex, 0);
        glUniform1i(su_.shadow, 1);
        const AtmosphereSetup& a = f.atmosphere;
        glUniform3fv(su_.fogColor, 1, glm::value_ptr(a.fogColor));
        // The shader divides by end minus start. The end is kept at least 0.01 past the start, so
        // a range of 50 to 50 becomes 50 to 50.01 and acts as a hard edge.
        glUniform2f(su_.fogRange, a.fogStart, std::max(a.fogEnd, a.fogStart + 0.01f));
        glUniform3fv(su_.cameraPos, 1, glm::value_ptr(f.position));
        glUniform1i(su_.fog, a.fog ? 1 : 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
        // Unit 0 must be active again before drawing, because BindTexture binds to whichever unit
        // is active.
        glActiveTexture(GL_TEXTURE0);
        const int shadowMode = shadows ? (f.light.shadows == ShadowQuality::Soft ? 2 : 1) : 0;

        // Opaque commands need no sorting for a correct image, as the depth test resolves which
        // surface is in front.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // our meshes wind clockwise seen from outside
        for (const DrawCommand& c : f.opaque) {
            // Set for each command, so objects that take no shadows can share the pass with those
            // that do.
            glUniform1i(su_.shadowMode, c.receiveShadows ? shadowMode : 0);
            Draw(c);
        }
        glDisable(GL_CULL_FACE);  // quads and ribbons show both sides
        glEnable(GL_BLEND);
        // Depth is still tested, so solid objects hide blended ones, but it is not written, so a
        // blended quad cannot cut out another drawn after it. Overlaps between them follow the
        // order of the list.
        glDepthMask(GL_FALSE);
        for (const DrawCommand& c : f.blended) {
            // Blending an additive effect toward the fog colour would add that colour to the image
            // and make distant effects glow; mode 2 fades them to black, which adds nothing.
            glUniform1i(su_.fog, a.fog ? (c.additive ? 2 : 1) : 0);
            // Additive commands add their colour, scaled by alpha, to what is there. The others
            // mix by alpha, with a separate factor for the alpha channel so that the target's own
            // alpha is not multiplied by the source alpha twice.
            if (c.additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                    GL_ONE_MINUS_SRC_ALPHA);
            glUniform1i(su_.shadowMode, c.receiveShadows ? shadowMode : 0);
            Draw(c);
        }
        // Writes go back on so that the next camera or frame can clear its depth.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Brings the finished 3-D image into the window. With samples it is resolved first, into the
    // post target or straight into the window; without samples or post-processing the cameras have
    // already drawn there and nothing is left to copy.
    void EndScene() override {
        if (samples_ > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, postFbo_);  // 0 without post-processing
            // A resolve needs source and destination rectangles of equal size, which holds because
            // the targets are made at the frame's width and height.
            glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (postFbo_) DrawPostProcess();
    }

    // Draws ImGui's lists over the window. It belongs after EndScene, whose copy or post pass
    // would otherwise paint over the UI.
    void DrawOverlay(const ImDrawData& d) override {
        // An area without size has nothing to show and would make the scale factors below divide
        // by zero.
        if (d.DisplaySize.x <= 0 || d.DisplaySize.y <= 0) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        // Widgets rely on draw order alone: later commands cover earlier ones.
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_SCISSOR_TEST);
        glUseProgram(ui_);
        const float l = d.DisplayPos.x, r = d.DisplayPos.x + d.DisplaySize.x;
        const float t = d.DisplayPos.y, b = d.DisplayPos.y + d.DisplaySize.y;
        // Bottom and top are passed so that y grows downward, as ImGui counts it.
        const Matrix4 proj = glm::ortho(l, r, b, t, -1.0f, 1.0f);
        glUniformMatrix4fv(uiProj_, 1, GL_FALSE, glm::value_ptr(proj));
        glUniform1i(uiTex_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(uiVao_);
        // Framebuffer pixels per ImGui unit: a 1600 pixel frame over a display 800 units wide
        // gives 2.
        const float sx = width_ / d.DisplaySize.x, sy = height_ / d.DisplaySize.y;
        for (int n = 0; n < d.CmdListsCount; ++n) {
            const ImDrawList* list = d.CmdLists[n];
            glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
            glBufferData(GL_ARRAY_BUFFER, list->VtxBuffer.Size * sizeof(ImDrawVert),
                         list->VtxBuffer.Data, GL_STREAM_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, list->IdxBuffer.Size * sizeof(ImDrawIdx),
                         list->IdxBuffer.Data, GL_STREAM_DRAW);
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                // ImDrawCallback_ResetRenderState is a marker value and not a real function, so it
                // must not be called. Commands with a callback carry no triangles to draw.
                if (cmd.UserCallback) {
                    if (cmd.UserCallback != ImDrawCallback_ResetRenderState)
                        cmd.UserCallback(list, &cmd);
                    continue;
                }
                // Moves the clip rectangle to the display's origin and scales it to pixels: a left
                // edge of 110 with the display at 100 and a scale of 2 gives 20.
                const float x0 = (cmd.ClipRect.x - l) * sx, y0 = (cmd.ClipRect.y - t) * sy;
                const float x1 = (cmd.ClipRect.z - l) * sx, y1 = (cmd.ClipRect.w - t) * sy;
                // Nothing would be visible, and a negative width or height is an error for
                // glScissor.
                if (x1 <= x0 || y1 <= y0) continue;
                // GL counts the scissor rectangle from the bottom: in a frame 600 high, a
                // rectangle whose lower edge is 200 from the top starts at 400.
                glScissor(static_cast<GLint>(x0), static_cast<GLint>(height_ - y1),
                          static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
                // The texture ids given to ImGui must be pointers to engine Textures that are
                // still alive at this point; null draws with the white texture.
                BindTexture(static_cast<const Texture*>(cmd.TextureId));
                const GLenum indexType =
                    sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
                // With an index buffer bound, GL reads this pointer as a byte offset: index 300 of
                // 16-bit indices lies at byte 600.
                const auto* indices = (void*)(intptr_t)(cmd.IdxOffset * sizeof(ImDrawIdx));
#ifdef __EMSCRIPTEN__
                // WebGL 2 has no base vertex: there ImGui's indices are 32-bit and every
                // VtxOffset is 0.
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                               indices);
#else
                // VtxOffset is added to every index, which lets 16-bit indices reach past vertex
                // 65,535 in a long list.
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                         indexType, indices, static_cast<GLint>(cmd.VtxOffset));
#endif
                ++stats_.drawCalls;
                stats_.triangles += static_cast<int>(cmd.ElemCount / 3);
            }
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // Reads the window's back buffer as RGBA with the top row first. Call it after drawing and
    // before the buffers are swapped, since the back buffer's content is undefined afterwards. On
    // failure it returns false and leaves `rgba` as it was, though `w` and `h` are already set.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
        w = width_;
        h = height_;
        if (w <= 0 || h <= 0) return false;
        std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        if (glGetError() != GL_NO_ERROR) return false;
        rgba.resize(raw.size());
        // GL delivers the bottom row first, so rows are copied in reverse: with h = 3, output row
        // 0 comes from raw row 2.
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::copy_n(raw.data() + row * (h - 1 - y), row, rgba.data() + row * y);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window is opaque
        return true;
    }

    // Frees the GPU copies of objects that are gone. An id may belong to a mesh or a texture, so
    // both maps are searched; one that was never drawn is in neither and is skipped.
    void Release(const std::vector<uint64_t>& ids) override {
        for (uint64_t id : ids) {
            if (auto it = meshes_.find(id); it != meshes_.end()) {
                FreeMesh(it->second);
                meshes_.erase(it);
            }
            if (auto it = textures_.find(id); it != textures_.end()) {
                glDeleteTextures(1, &it->second.id);
                textures_.erase(it);
            }
        }
    }

    // Returns the counts gathered since the last call and starts again from zero, so one call per
    // frame gives figures per frame.
    BackendStats TakeStats() override {
        BackendStats s = stats_;
        stats_ = {};
        return s;
    }

private:
    // Puts one camera's instances and dynamic vertices into the shared buffers, replacing those of
    // the camera before. The `first` of each command counts from the start of these arrays, so it
    // is valid for this camera only.
    void UploadFrameData(const CameraFrame& f) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Orphan, then fill: the driver hands a fresh block instead of waiting on the last frame.
        glBufferData(GL_ARRAY_BUFFER, f.instances.size() * sizeof(InstanceRecord), nullptr,
                     GL_STREAM_DRAW);
        if (!f.instances.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, f.instances.size() * sizeof(InstanceRecord),
                            f.instances.data());
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        glBufferData(GL_ARRAY_BUFFER, f.vertices.size() * sizeof(DynamicVertex), nullptr,
                     GL_STREAM_DRAW);
        if (!f.vertices.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, f.vertices.size() * sizeof(DynamicVertex),
                            f.vertices.data());
    }

    // Points locations 3 to 7 at the instance buffer, starting at record `first`. The offset is
    // built into the pointers because OpenGL 3.3 has no draw call with a base instance. The mesh's
    // vertex array must already be bound, as it is the one that stores these settings.
    void BindInstances(uint32_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const GLsizei stride = sizeof(InstanceRecord);
        const size_t base = static_cast<size_t>(first) * stride;
        for (int i = 0; i < 4; ++i) {
            glEnableVertexAttribArray(3 + i);
            // A mat4 takes four locations, one column each, so column i lies i * sizeof(Vector4)
            // into the record. The matrix must stay at the start of InstanceRecord.
            glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)(base + sizeof(Vector4) * i));
            // Divisor 1 moves on by one record per instance instead of per vertex.
            glVertexAttribDivisor(3 + i, 1);
        }
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              (void*)(base + offsetof(InstanceRecord, color)));
        glVertexAttribDivisor(7, 1);
    }

    // Dynamic vertices are already in world space: identity model from constant attributes.
    void BindDynamic() {
        // Bound first because switching attribute arrays on or off changes the bound vertex array.
        glBindVertexArray(dynVao_);
        for (int i = 0; i < 4; ++i) {
            glDisableVertexAttribArray(3 + i);
            // The comparisons become 1 or 0, so location 3 gets (1,0,0,0), location 4 gets
            // (0,1,0,0) and so on: the columns of the identity matrix.
            glVertexAttrib4f(3 + i, i == 0, i == 1, i == 2, i == 3);
        }
    }

    // Where the cameras draw: the multisampled target, else the post-processing target, else
    // the window.
    GLuint SceneFbo() const {
        // postFbo_ is 0 when there is no post target, and framebuffer 0 is the window.
        return samples_ > 0 ? msFbo_ : postFbo_;
    }

    // Draws postColor_ through the post program into the bound framebuffer, which EndScene has set
    // to the window. Any multisampled image must already be resolved into that texture.
    void DrawPostProcess() {
        glViewport(0, 0, width_, height_);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(post_);
        glUniform1i(pu_.scene, 0);
        // The profile's values are limited here, so out-of-range settings cannot turn colours
        // negative or darken by more than the full amount.
        glUniform1f(pu_.exposure, std::max(profile_.exposure, 0.0f));
        glUniform1f(pu_.saturation, std::max(profile_.saturation, 0.0f));
        glUniform1f(pu_.vignette, std::clamp(profile_.vignette, 0.0f, 1.0f));
        // Kept below 1 because smoothstep is undefined when both of its edges are equal.
        glUniform1f(pu_.vignetteStart, std::clamp(profile_.vignetteStart, 0.0f, 0.99f));
        glUniform1f(pu_.aspect, height_ > 0 ? static_cast<float>(width_) / height_ : 1.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, postColor_);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        // Depth writes are switched back on, since a later depth clear would have no effect
        // without them.
        glDepthMask(GL_TRUE);
        ++stats_.drawCalls;
        ++stats_.triangles;
        stats_.postProcessed = true;
    }

    // Fills the camera's viewport with the sky gradient. It leaves its own program in use and the
    // depth test off, so DrawCamera sets both up again before the scene.
    void DrawSky(const CameraFrame& f, const Matrix4& viewProj) {
        // The shader uses the inverse to turn screen positions back into world positions.
        const Matrix4 inv = glm::inverse(viewProj);
        glUseProgram(sky_);
        glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3fv(skyCameraPos_, 1, glm::value_ptr(f.position));
        glUniform3fv(skyTop_, 1, glm::value_ptr(f.atmosphere.skyTop));
        glUniform3fv(skyHorizon_, 1, glm::value_ptr(f.atmosphere.skyHorizon));
        glUniform3fv(skyGround_, 1, glm::value_ptr(f.atmosphere.skyGround));
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        ++stats_.drawCalls;
    }

    // Issues one command of the colour pass. The scene program and the blend and depth state must
    // already be set by DrawCamera; only the texture, its scale, the lighting switch and the
    // geometry are set here. An instanced command must have a mesh, as the pointer is dereferenced
    // unchecked.
    void Draw(const DrawCommand& c) {
        if (c.count == 0) return;
        BindTexture(c.texture);
        if (c.source == DrawCommand::Source::Instanced) {
            GpuMesh* m = MeshFor(*c.mesh);
            if (!m) return;
            glUniform2f(su_.texScale, c.texScale.x, c.texScale.y);
            glUniform1i(su_.lit, c.lit ? 1 : 0);
            glBindVertexArray(m->vao);
            // Must follow the vertex array binding above, because it writes into that array.
            BindInstances(c.first);
            glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr, c.count);
            // Triangles of one mesh times the instances: 36 indices and 5 instances count as 12 *
            // 5 = 60.
            stats_.triangles += m->indexCount / 3 * static_cast<int>(c.count);
        } else {
            // Dynamic vertices bring final UVs, so a scale left by an earlier instanced command
            // has to be reset.
            glUniform2f(su_.texScale, 1.0f, 1.0f);
            glUniform1i(su_.lit, c.lit ? 1 : 0);
            BindDynamic();
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
            stats_.triangles += static_cast<int>(c.count / 3);
        }
        ++stats_.drawCalls;
    }

    // Renders the depth of the opaque shadow casters as seen from the light. Blended commands cast
    // no shadow. DrawCamera runs it before the colour pass, which samples the result from unit 1.
    void DrawShadowMap(const CameraFrame& f) {
        // The map is kept between frames and cameras and is made anew only when the requested size
        // changes.
        if (shadowSize_ != f.light.shadowMapSize) MakeShadow(f.light.shadowMapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glDepthMask(GL_TRUE);
        // The scissor test is off here, as BeginFrame and DrawCamera both leave it, so the entire
        // map is cleared.
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);  // thin parts (cells, plates) cast from both sides
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depth away from the light, more on steep slopes. Together with the
        // bias in the scene shader this keeps surfaces from shadowing themselves in stripes.
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depth_);
        // The vertex shader is the scene's own, so giving it the light's matrix as uViewProj is
        // enough to draw from the light's view.
        glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(f.light.lightViewProj));
        for (const DrawCommand& c : f.opaque) {
            if (!c.castShadows || c.count == 0) continue;
            if (c.source == DrawCommand::Source::Instanced) {
                GpuMesh* m = MeshFor(*c.mesh);
                if (!m) continue;
                glBindVertexArray(m->vao);
                BindInstances(c.first);
                glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, GL_UNSIGNED_INT, nullptr,
                                        c.count);
            } else {
                BindDynamic();
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first),
                             static_cast<GLsizei>(c.count));
            }
            ++stats_.drawCalls;
        }
        // Left on, the offset would also shift depths in the colour pass.
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Returns the GPU copy of a mesh, uploading it when it is new or its version has changed. The
    // pointer stays valid while other meshes are added, since unordered_map does not move its
    // elements, and ends when Release erases the entry.
    GpuMesh* MeshFor(const Mesh& mesh) {
        GpuMesh& g = meshes_[mesh.gpuId()];
        if (g.vao && g.version == mesh.version()) return &g;
        if (!g.vao) {
            // The names are created once and kept; a new version only replaces the contents of the
            // buffers.
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
        }
        // Missing normals become straight up and missing UVs become zero, so a mesh with positions
        // and indices alone can be drawn.
        std::vector<MeshVertex> v(mesh.vertices.size());
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = MeshVertex{mesh.vertices[i],
                              i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0),
                              i < mesh.uv.size() ? mesh.uv[i] : Vector2(0.0f)};
        // The index buffer binding and the attributes below are recorded in this vertex array, so
        // it has to be bound before them.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(MeshVertex), v.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              (void*)offsetof(MeshVertex, p));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              (void*)offsetof(MeshVertex, n));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              (void*)offsetof(MeshVertex, uv));
        // Draw and DrawShadowMap take their index count from here rather than from the mesh, so it
        // matches what was uploaded.
        g.indexCount = static_cast<GLsizei>(mesh.indices.size());
        g.version = mesh.version();
        return &g;
    }

    // Binds a texture to the active unit, uploading it first when it is new or its version has
    // changed. Null stands for the white texture, which leaves the vertex or instance colour
    // unchanged.
    void BindTexture(const Texture* t) {
        if (!t) t = Texture::White().get();
        GpuTexture& g = textures_[t->gpuId()];
        if (!g.id || g.version != t->version()) {
            if (!g.id) glGenTextures(1, &g.id);
            glBindTexture(GL_TEXTURE_2D, g.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, t->pixels().data());
            // Filter and wrap modes are read during an upload only, so a change to them shows once
            // the texture's version changes too.
            const bool point = t->filterMode == FilterMode::Point;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
            const GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            // The mipmap filter needs the full chain; without it the texture is incomplete and
            // cannot be sampled properly. Point filtering uses the base level alone.
            if (!point) glGenerateMipmap(GL_TEXTURE_2D);
            g.version = t->version();
        }
        glBindTexture(GL_TEXTURE_2D, g.id);
    }

    // Deletes the GL objects but not the map entry; Release erases that afterwards, and the
    // destructor drops the whole map.
    void FreeMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    // The offscreen targets for `samples` and post-processing at w x h. Post-processing draws
    // the scene in half float; a multisampled target then has the same format, since resolving
    // between formats is not allowed.
    void MakeTargets(int w, int h, int samples, bool post) {
        // Also resets samples_ and postFbo_ to 0, the state in which cameras draw straight into
        // the window.
        FreeTargets();
        targetW_ = w;
        targetH_ = h;
        // Recorded before anything can fail, so that BeginFrame recognises the same request next
        // time.
        askedSamples_ = samples;
        askedPost_ = post;
        // Depth belongs to the target the cameras draw into, so the post target gets its own only
        // without multisampling.
        if (post) MakePostTarget(w, h, samples <= 0);
        samples_ = samples;
        if (samples <= 0) return;
        glGenFramebuffers(1, &msFbo_);
        glGenRenderbuffers(1, &msColor_);
        glGenRenderbuffers(1, &msDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        // Looks at postFbo_ rather than `post`: if the half-float target could not be made, the
        // image is resolved into the window and the 8-bit format is used.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, postFbo_ ? GL_RGBA16F : GL_RGBA8,
                                         w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  msDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::LogWarning("Anti-aliasing with " + std::to_string(samples) +
                              " samples is not available here; drawing without it.");
            // Sets samples_ to 0, so SceneFbo and EndScene act as if no multisampling had been
            // asked for.
            FreeMultisample();
            if (postFbo_) {
                // The post target was made for a resolve only: it needs its own depth now.
                FreePost();
                MakePostTarget(w, h, true);
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The half-float colour texture the post pass reads, with a depth buffer when the cameras
    // draw into it directly (no multisampling). On failure: logged, no post-processing.
    void MakePostTarget(int w, int h, bool withDepth) {
        glGenFramebuffers(1, &postFbo_);
        glGenTextures(1, &postColor_);
        glBindTexture(GL_TEXTURE_2D, postColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
        // The post pass covers the window at the same size, one texel per pixel, so no filtering
        // is needed.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, postFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, postColor_, 0);
        if (withDepth) {
            glGenRenderbuffers(1, &postDepth_);
            glBindRenderbuffer(GL_RENDERBUFFER, postDepth_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      postDepth_);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::LogWarning(
                "Post-processing needs a half-float colour target, which is not available "
                "here; drawing without it.");
            // postFbo_ goes back to 0, which makes SceneFbo choose another target and EndScene
            // skip the post pass.
            FreePost();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Frees the multisampled target. The ids are set to 0 so that a second call does nothing and
    // SceneFbo no longer picks it.
    void FreeMultisample() {
        if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
        if (msColor_) glDeleteRenderbuffers(1, &msColor_);
        if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
        msFbo_ = msColor_ = msDepth_ = 0;
        samples_ = 0;
    }

    // Same scheme as FreeMultisample; postDepth_ may be 0 when the target was made for a resolve
    // only.
    void FreePost() {
        if (postFbo_) glDeleteFramebuffers(1, &postFbo_);
        if (postColor_) glDeleteTextures(1, &postColor_);
        if (postDepth_) glDeleteRenderbuffers(1, &postDepth_);
        postFbo_ = postColor_ = postDepth_ = 0;
    }

    void FreeTargets() {
        FreeMultisample();
        FreePost();
    }

    // Creates a square depth texture and a framebuffer that renders into it, replacing the
    // previous pair.
    void MakeShadow(int size) {
        FreeShadow();
        shadowSize_ = size;
        glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Linear filtering on a comparing depth texture usually blends neighbouring comparison
        // results, which softens even hard shadow edges slightly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // sampler2DShadow requires comparison mode. With GL_LEQUAL a sample gives 1 when the
        // tested depth is not behind the stored one, so 1 means lit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so colour output and reading are switched off; OpenGL 3.3
        // may otherwise treat the framebuffer as incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Size 0 never equals a size that DrawCamera passes on, so the next shadow pass makes a new
    // map.
    void FreeShadow() {
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        shadowFbo_ = shadowTex_ = 0;
        shadowSize_ = 0;
    }

    // Program ids; Init succeeds only when none of them is 0.
    GLuint scene_ = 0, depth_ = 0, ui_ = 0, sky_ = 0, post_ = 0;
    SceneUniforms su_{};
    // Locations in the post program, -1 until Init has looked them up.
    struct {
        GLint scene = -1, exposure = -1, saturation = -1, vignette = -1, vignetteStart = -1,
              aspect = -1;
    } pu_;
    // The settings last passed to BeginFrame, kept until EndScene needs them.
    PostProcessProfile profile_{};
    GLint skyInvViewProj_ = -1, skyCameraPos_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGround_ = -1;
    // The full-screen triangle, shared by DrawSky and DrawPostProcess.
    GLuint skyVao_ = 0, skyVbo_ = 0;
    GLint depthViewProj_ = -1, uiProj_ = -1, uiTex_ = -1;
    // Per-camera data: instances for the mesh vertex arrays, and world-space vertices with their
    // own vertex array.
    GLuint instanceVbo_ = 0, dynVbo_ = 0, dynVao_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    // Multisampled target; all are 0 while samples_ is 0.
    GLuint msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    // samples_ is the count in use, with 0 for none; the size is the one the targets were last
    // made for.
    int samples_ = 0, targetW_ = 0, targetH_ = 0;
    int askedSamples_ = 0;  // what the targets were made for (samples_ may be less)
    bool askedPost_ = false;
    // Post-processing target; postFbo_ being nonzero is what turns the post pass on in EndScene.
    GLuint postFbo_ = 0, postColor_ = 0, postDepth_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    // Frame size in pixels from BeginFrame, which the later passes, the overlay and ReadPixels
    // rely on.
    int width_ = 0, height_ = 0;
    // Keyed by gpuId(). Entries stay until Release names them, so ids of destroyed meshes and
    // textures must be passed there to free GPU memory.
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    BackendStats stats_;
};

}  // namespace

// Needs a current GL context. Returns null if the version is too low or a shader fails, with the
// reason in `error` when that is not null; the caller owns the result.
std::unique_ptr<RenderBackend> CreateGlBackend(std::string* error) {
#ifdef __EMSCRIPTEN__
    const int version = 33;  // the window asked for WebGL 2, which has everything used here
#else
    // epoxy gives major * 10 + minor, so 4.6 is 46, and the message below splits it again by
    // division and remainder.
    const int version = epoxy_gl_version();
#endif
    if (version < 33) {
        if (error)
            *error = "OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                     " found, 3.3 needed";
        return nullptr;
    }
    auto b = std::make_unique<GlBackend>();
    // On failure the unique_ptr destroys the half-built backend, which frees whatever Init had
    // created.
    if (!b->Init(error)) return nullptr;
    return b;
}

}  // namespace engine
