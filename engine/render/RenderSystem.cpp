#include "engine/render/RenderSystem.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Files.h"
#include "engine/render/CullGrid.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuResource.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

int gLastRenderedFrame = -1;
RenderBackend* gGpuBackend = nullptr;
constexpr float kShadowDistance = 80.0f;   // world units in front of the camera that get shadows
constexpr float kLowDetailPixels = 48.0f;  // meshes smaller than this on screen use lowDetail
constexpr float kMinTextPixels = 4.0f;     // 3-D text with lower lines than this is not drawn

Vector4 ToVec4(const Color& c) {
    return Vector4(c.r, c.g, c.b, c.a);
}
Color Mul(const Color& a, const Color& b) {
    return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

struct BatchKey {
    const Mesh* mesh;
    const Texture* texture;
    Vector2 texScale;
    bool lit, castShadows, receiveShadows;
    bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        // Bit patterns, not std::hash<float> (which hashes bytes slowly): equal keys have equal
        // bits.
        auto bits = [](float f) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof u);
            return static_cast<size_t>(u);
        };
        size_t h = reinterpret_cast<uintptr_t>(k.mesh) * 0x9E3779B97F4A7C15ull;
        h ^= reinterpret_cast<uintptr_t>(k.texture) + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h ^= bits(k.texScale.x) * 31 + bits(k.texScale.y) + (h << 6) + (h >> 2);
        return h * 8 + (k.lit ? 4 : 0) + (k.castShadows ? 2 : 0) + (k.receiveShadows ? 1 : 0);
    }
};

struct BlendItem {
    float distance;
    int sortingOrder;
    DrawCommand cmd;            // dynamic: first/count index the scratch vertices
    uint32_t added = 0;         // position in the list: ties keep their order without a stable sort
    InstanceRecord instance{};  // instanced: its one record, placed when the list is drawn
    uint32_t group = 0;         // at scale: its draw group (see kExactBlendItems)
};

// Up to this many blended things a frame, they are drawn strictly far to near. Past it (a battle
// of thousands: every tracer, spark, splat and damage number) they are drawn in groups of what
// they are drawn with (mesh or texture, and blend), far to near within each group, the groups in
// the order of their farthest member: a few draw calls instead of one per thing, at the price of
// a wrong order where things of two groups overlap (small, brief and mostly additive).
constexpr size_t kExactBlendItems = 96;

bool SameDraw(const DrawCommand& a, const DrawCommand& b) {
    return a.source == b.source && a.mesh == b.mesh && a.texture == b.texture &&
           a.texScale == b.texScale && a.lit == b.lit && a.additive == b.additive &&
           a.receiveShadows == b.receiveShadows;
}

// Scratch lists reused across cameras and frames.
// A batch key's slot in this pass's key list; `pass` tells whether it is from this pass. The map
// is not cleared between frames (that would free and rebuild a node per key every frame).
struct BatchSlot {
    size_t index = 0;
    uint64_t pass = 0;
};

struct Scratch {
    std::unordered_map<BatchKey, BatchSlot, BatchKeyHash> batchIndex;
    uint64_t batchPass = 0;
    std::vector<BatchKey> keys;
    std::vector<std::vector<InstanceRecord>> batches;
    std::vector<BlendItem> blend;
    std::vector<DrawCommand> blendGroups;  // one per draw group at scale
    std::vector<DynamicVertex> blendVertices;
    std::vector<WorldGlyph> glyphs;
    std::vector<Matrix4> boneMatrices;
    std::vector<Mesh::BonePart> noParts;  // stays empty
    CullGrid groupGrid;
    std::vector<uint32_t> seenGroups;
    std::vector<Matrix4> groupRoots;  // root matrix of each listed group, by its index
};
Scratch& S() {
    static Scratch s;
    return s;
}

void PushQuad(std::vector<DynamicVertex>& v, const Vector3 c[4], const Vector2& uvMin,
              const Vector2& uvMax, const Vector3& normal, const Vector4& color) {
    const Vector2 uv[4] = {
        {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    static constexpr int kOrder[6] = {0, 2, 1, 0, 3, 2};
    for (int i : kOrder) v.push_back(DynamicVertex{c[i], normal, uv[i], color});
}

const Texture* TextureOr(const std::shared_ptr<Texture>& t) {
    return t ? t.get() : Texture::White().get();
}

Vector3 Rgb(const Color& c) {
    return Vector3(c.r, c.g, c.b);
}

AtmosphereSetup MakeAtmosphere(const Camera& cam) {
    AtmosphereSetup a;
    a.fog =
        RenderSettings::fog && RenderSettings::fogEndDistance > RenderSettings::fogStartDistance;
    a.fogColor = Rgb(RenderSettings::fogColor);
    a.fogStart = RenderSettings::fogStartDistance;
    a.fogEnd = RenderSettings::fogEndDistance;
    // Orthographic views have no horizon to draw.
    a.sky = RenderSettings::skyGradient && cam.clearFlags == CameraClearFlags::Skybox &&
            !cam.orthographic;
    a.skyTop = Rgb(RenderSettings::skyTopColor);
    a.skyHorizon = Rgb(RenderSettings::skyHorizonColor);
    a.skyGround = Rgb(RenderSettings::skyGroundColor);
    return a;
}

LightSetup MakeLight(const Camera& cam) {
    LightSetup l;
    const Color amb = RenderSettings::ambientLight;
    l.ambient = Vector3(amb.r, amb.g, amb.b) * RenderSettings::ambientIntensity;
    Light* sun = Light::sun();
    if (!sun) {
        l.color = Vector3(0.0f);
        return l;
    }
    l.direction = V3::Normalized(sun->transform()->forward());
    if (glm::length(l.direction) < 0.5f) l.direction = Vector3(0, -1, 0);
    l.color = Vector3(sun->color.r, sun->color.g, sun->color.b) * std::max(sun->intensity, 0.0f);
    const QualityLevel& q = QualitySettings::current();
    if (!sun->shadows || q.shadows == ShadowQuality::Off) return l;
    l.shadows = q.shadows;
    l.shadowMapSize = q.shadowMapSize;
    l.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    // One shadow box around the part of the view nearest the camera.
    const float r = kShadowDistance * 0.5f;
    Vector3 centre = cam.transform()->position() + cam.transform()->forward() * r;
    const Vector3 up = std::abs(l.direction.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    Matrix4 view = glm::lookAt(centre - l.direction * (r * 3.0f), centre, up);
    // Snap the box to whole shadow texels so the shadows do not shimmer as the camera moves.
    const float texel = (2.0f * r) / static_cast<float>(std::max(l.shadowMapSize, 1));
    Vector4 origin = view * Vector4(0, 0, 0, 1);
    const Vector2 snapped = glm::floor(Vector2(origin) / texel) * texel;
    view = glm::translate(Matrix4(1.0f), Vector3(snapped - Vector2(origin), 0.0f)) * view;
    l.lightViewProj = glm::ortho(-r, r, -r, r, 0.1f, r * 6.0f) * view;
    return l;
}

}  // namespace

RenderBackend* CurrentGpuBackend() {
    return gGpuBackend;
}
void SetCurrentGpuBackend(RenderBackend* backend) {
    gGpuBackend = backend;
}

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Get() {
    return Engine::Get().Service<RenderSystem>();
}

int RenderSystem::LastRenderedFrame() {
    return gLastRenderedFrame;
}

bool RenderSystem::IsGpu() const {
    return gGpuBackend != nullptr;
}

bool RenderSystem::PostProcessingOn() const {
    return PostProcessing::Enabled();
}

void RenderSystem::SubmitOverlay(const ImDrawData* drawData) {
    if (drawData) overlays_.push_back(drawData);
}

void RenderSystem::CaptureScreenshot(std::string path) {
    pendingScreenshot_ = std::move(path);
}

void RenderSystem::OnSceneUnloaded() {
    overlays_.clear();
}

void RenderSystem::Render() {
    RenderNow();
    // A screenshot shows the frame just drawn, overlays included; the next draw starts afresh.
    if (!pendingScreenshot_.empty() && frameDrawnOnGpu_) {
        WriteScreenshot();
        pendingScreenshot_.clear();
    }
    overlays_.clear();
    frameDrawnOnGpu_ = false;
}

void RenderSystem::RenderNow() {
    const auto start = std::chrono::steady_clock::now();
    RenderBackend* gpu = gGpuBackend;
    if (!gpu || !Screen::drawable()) return;
    gpu->Release(detail::TakeGpuReleases());

    // Kept between frames; by depth, then registration (an insertion sort: a handful of
    // cameras, and no temporary buffer as a stable sort would take).
    static std::vector<Camera*> cams;
    cams.clear();
    for (Camera* c : RenderRegistry::Get().cameras)
        if (c->isActiveAndEnabled()) cams.push_back(c);
    for (size_t i = 1; i < cams.size(); ++i)
        for (size_t j = i; j > 0 && cams[j]->depth < cams[j - 1]->depth; --j)
            std::swap(cams[j], cams[j - 1]);
    if (frames_.size() < cams.size()) frames_.resize(cams.size());

    stats_ = RenderStats{};
    gpu->BeginFrame(Screen::width(), Screen::height(), QualitySettings::antiAliasing(),
                    PostProcessing::Enabled() ? &PostProcessing::Profile() : nullptr);
    for (size_t i = 0; i < cams.size(); ++i) {
        CameraFrame& f = frames_[i];
        const auto lists = std::chrono::steady_clock::now();
        BuildCameraFrame(*cams[i], f);
        stats_.listsMilliseconds +=
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - lists)
                .count();
        gpu->DrawCamera(f);
        stats_.visibleRenderers += f.visibleRenderers;
        stats_.instances += static_cast<int>(f.instances.size());
        stats_.drawCommands += static_cast<int>(f.opaque.size() + f.blended.size());
    }
    gpu->EndScene();
    for (const ImDrawData* d : overlays_) gpu->DrawOverlay(*d);
    const BackendStats b = gpu->TakeStats();
    stats_.cameras = static_cast<int>(cams.size());
    stats_.drawCalls = b.drawCalls;
    stats_.triangles = b.triangles;
    stats_.postProcessed = b.postProcessed;
    frameDrawnOnGpu_ = true;
    gLastRenderedFrame = Time::frameCount;
    stats_.cpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::EndFrame() {
    // With a GPU the screenshot waits for the next frame that is drawn (a window runs several
    // game frames per presented frame); without one it can never be taken.
    if (!pendingScreenshot_.empty() && !gGpuBackend) {
        Debug::LogWarning("Screenshot '" + pendingScreenshot_ +
                          "' not written: there is no GPU context (run with a display, or "
                          "under xvfb-run).");
        lastScreenshotOk_ = false;
        pendingScreenshot_.clear();
    }
    if (!gGpuBackend) detail::TakeGpuReleases();  // nothing on a GPU to free
    // Overlays submitted in a frame that is not drawn are stale by the next one that is.
    overlays_.clear();
}

void RenderSystem::WriteScreenshot() {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    lastScreenshotOk_ = false;
    if (!gGpuBackend || !gGpuBackend->ReadPixels(px, w, h) || w <= 0 || h <= 0) {
        Debug::LogError("Screenshot '" + pendingScreenshot_ +
                        "' failed: the frame could not be read back.");
        return;
    }
    // Encoded in memory, then written whole: a full disk or a device at the path is an error
    // here, and a half-written image never replaces a good one.
    const std::optional<std::string> png = EncodePng(w, h, px.data(), w * 4);
    if (!png || !Files::WriteAllText(pendingScreenshot_, *png)) {
        Debug::LogError("Screenshot '" + pendingScreenshot_ +
                        "' could not be written; check that the folder exists and is writable.");
        return;
    }
    lastScreenshotOk_ = true;
    Debug::Log("Screenshot written to " + pendingScreenshot_ + " (" + std::to_string(w) + " x " +
               std::to_string(h) + ").");
}

void RenderSystem::BuildCameraFrame(const Camera& cam, CameraFrame& f) {
    Scratch& s = S();
    f.instances.clear();
    f.vertices.clear();
    f.opaque.clear();
    f.blended.clear();
    f.visibleRenderers = 0;
    ++s.batchPass;
    if (s.batchIndex.size() > 4096) s.batchIndex.clear();  // keys of meshes long gone
    s.keys.clear();
    for (auto& b : s.batches) b.clear();
    s.blend.clear();
    s.blendVertices.clear();

    f.view = cam.worldToCameraMatrix();
    f.projection = cam.projectionMatrix();
    f.position = cam.transform()->position();
    f.viewportX = static_cast<int>(cam.rect.x * Screen::width());
    f.viewportY = static_cast<int>(cam.rect.y * Screen::height());
    f.viewportW = cam.pixelWidth();
    f.viewportH = cam.pixelHeight();
    f.clearFlags = cam.clearFlags;
    f.background = cam.backgroundColor;
    f.light = MakeLight(cam);
    f.atmosphere = MakeAtmosphere(cam);

    const Frustum frustum(f.projection * f.view);
    // Pixels per world unit at distance 1 (perspective) or everywhere (orthographic).
    const float pixelsPerUnit =
        cam.orthographic
            ? f.viewportH / (2.0f * std::max(cam.orthographicSize, 1e-4f))
            : f.viewportH / (2.0f * std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) *
                                             Mathf::Deg2Rad * 0.5f));
    auto ProjectedPixels = [&](const Bounds& b, const Vector3& eye) {
        const float size = glm::length(b.Size);
        if (cam.orthographic) return size * pixelsPerUnit;
        return size * pixelsPerUnit / std::max(glm::distance(eye, b.Center), 1e-3f);
    };
    const Vector3 camPos = f.position;
    const Vector3 camRight = cam.transform()->right(), camUp = cam.transform()->up();
    const Vector3 camBack = -cam.transform()->forward();
    const int frame = Time::frameCount;

    // Neighbouring renderers usually share a batch (parts of one unit type): try the last first.
    size_t lastBatch = SIZE_MAX;
    auto addOpaque = [&](const BatchKey& key, const InstanceRecord& rec) {
        if (lastBatch == SIZE_MAX || !(s.keys[lastBatch] == key)) {
            BatchSlot& slot = s.batchIndex[key];
            if (slot.pass != s.batchPass) {
                slot = {s.keys.size(), s.batchPass};
                s.keys.push_back(key);
                if (s.batches.size() < s.keys.size()) s.batches.emplace_back();
            }
            lastBatch = slot.index;
        }
        s.batches[lastBatch].push_back(rec);
    };
    auto addBlended = [&](float dist, int order, DrawCommand cmd) {
        s.blend.push_back(BlendItem{dist, order, cmd, static_cast<uint32_t>(s.blend.size())});
    };
    auto dynamicCmd = [&](const Texture* tex, bool lit, bool additive, uint32_t first) {
        DrawCommand c;
        c.source = DrawCommand::Source::Dynamic;
        c.texture = tex;
        c.lit = lit;
        c.blended = true;
        c.additive = additive;
        c.castShadows = false;
        c.receiveShadows = false;
        c.first = first;
        return c;
    };

    // One renderer culled by its own box and listed for drawing.
    auto drawOne = [&](Renderer* r) {
        GameObject* go = r->gameObject();
        if (!(cam.cullingMask & LayerMask::Bit(go->layer()))) return;
        const Material& mat = *r->sharedMaterial();

        if (r->kind() == RendererKind::Mesh) {
            const Mesh* mesh = static_cast<MeshRenderer*>(r)->mesh();
            if (!mesh || mesh->indices.empty()) return;  // text shows through its TextMesh
            const Matrix4 model = go->transform()->localToWorldMatrix();
            const Bounds b = TransformBounds(mesh->bounds(), model);
            if (!frustum.Touches(b)) return;
            r->lastVisibleFrame_ = frame;
            ++f.visibleRenderers;
            const Texture* tex = TextureOr(mat.mainTexture);
            // Far away, a coarser mesh looks the same and costs a quarter of the triangles.
            if (mesh->lowDetail && ProjectedPixels(b, camPos) < kLowDetailPixels)
                mesh = mesh->lowDetail.get();
            if (mat.IsBlended()) {
                DrawCommand c;
                c.mesh = mesh;
                c.texture = tex;
                c.texScale = mat.textureScale;
                c.lit = !mat.unlit;
                c.blended = true;
                c.additive = mat.blend == BlendMode::Additive;
                c.castShadows = false;
                c.receiveShadows = r->receiveShadows;
                c.count = 1;
                addBlended(glm::distance(camPos, b.Center), r->sortingOrder, c);
                s.blend.back().instance = InstanceRecord{model, ToVec4(mat.color)};
                return;
            }
            addOpaque(BatchKey{mesh, tex, mat.textureScale, !mat.unlit, r->castShadows,
                               r->receiveShadows},
                      InstanceRecord{model, ToVec4(mat.color)});
            return;
        }

        // Rigidly skinned meshes (each part rides one bone) draw like meshes: one instance per
        // part, batched with every other unit's same part. Only bending skins go through the CPU.
        if (r->kind() == RendererKind::SkinnedMesh && !mat.IsBlended()) {
            const auto* sk = static_cast<SkinnedMeshRenderer*>(r);
            const Mesh* mesh = sk->sharedMesh.get();
            const auto& parts = mesh ? mesh->RigidBoneParts() : s.noParts;
            if (!parts.empty()) {
                Matrix4 objectToWorld;
                sk->BoneMatrices(s.boneMatrices, objectToWorld);
                auto boneMatrix = [&](int bone) -> const Matrix4& {
                    return bone >= 0 && static_cast<size_t>(bone) < s.boneMatrices.size()
                               ? s.boneMatrices[bone]
                               : objectToWorld;
                };
                Bounds b;
                for (size_t i = 0; i < parts.size(); ++i) {
                    const Bounds pb =
                        TransformBounds(parts[i].mesh->bounds(), boneMatrix(parts[i].bone));
                    b = i == 0 ? pb
                               : Bounds::FromMinMax(glm::min(b.Min(), pb.Min()),
                                                    glm::max(b.Max(), pb.Max()));
                }
                if (!frustum.Touches(b)) return;
                r->lastVisibleFrame_ = frame;
                ++f.visibleRenderers;
                const auto& drawn = mesh->lowDetail &&
                                            ProjectedPixels(b, camPos) < kLowDetailPixels &&
                                            !mesh->lowDetail->RigidBoneParts().empty()
                                        ? mesh->lowDetail->RigidBoneParts()
                                        : parts;
                const Texture* tex = TextureOr(mat.mainTexture);
                for (const Mesh::BonePart& part : drawn)
                    addOpaque(BatchKey{part.mesh.get(), tex, mat.textureScale, !mat.unlit,
                                       r->castShadows, r->receiveShadows},
                              InstanceRecord{boneMatrix(part.bone), ToVec4(mat.color)});
                return;
            }
        }

        const Bounds b = r->bounds();
        if (!frustum.Touches(b)) return;
        switch (r->kind()) {
            case RendererKind::SkinnedMesh: {
                const auto* sk = static_cast<SkinnedMeshRenderer*>(r);
                const Mesh* mesh = sk->sharedMesh.get();
                if (!mesh || mesh->indices.empty()) return;
                const auto& pos = sk->SkinnedPositions();
                const auto& nrm = sk->SkinnedNormals();
                const Vector4 col = ToVec4(mat.color);
                std::vector<DynamicVertex>& out = mat.IsBlended() ? s.blendVertices : f.vertices;
                const uint32_t first = static_cast<uint32_t>(out.size());
                for (uint32_t idx : mesh->indices) {
                    if (idx >= pos.size()) return;
                    const Vector2 uv =
                        idx < mesh->uv.size() ? mesh->uv[idx] * mat.textureScale : Vector2(0.0f);
                    out.push_back(DynamicVertex{pos[idx], nrm[idx], uv, col});
                }
                DrawCommand c = dynamicCmd(TextureOr(mat.mainTexture), !mat.unlit,
                                           mat.blend == BlendMode::Additive, first);
                c.count = static_cast<uint32_t>(out.size()) - first;
                if (mat.IsBlended()) {
                    addBlended(glm::distance(camPos, b.Center), r->sortingOrder, c);
                } else {
                    c.blended = false;
                    c.castShadows = r->castShadows;
                    c.receiveShadows = r->receiveShadows;
                    f.opaque.push_back(c);
                }
                break;
            }
            case RendererKind::Sprite: {
                const auto* sr = static_cast<SpriteRenderer*>(r);
                if (!sr->sprite) return;
                Vector3 c[4];
                sr->WorldCorners(c);
                Vector2 lo = sr->sprite->uvMin(), hi = sr->sprite->uvMax();
                if (sr->flipX) std::swap(lo.x, hi.x);
                if (sr->flipY) std::swap(lo.y, hi.y);
                const uint32_t first = static_cast<uint32_t>(s.blendVertices.size());
                PushQuad(s.blendVertices, c, lo, hi, -go->transform()->forward(),
                         ToVec4(Mul(sr->color, mat.color)));
                DrawCommand cmd = dynamicCmd(sr->sprite->texture().get(), false,
                                             mat.blend == BlendMode::Additive, first);
                cmd.count = 6;
                addBlended(glm::distance(camPos, b.Center), r->sortingOrder, cmd);
                break;
            }
            case RendererKind::Line: {
                const auto* lr = static_cast<LineRenderer*>(r);
                const std::vector<Vector3> pts = lr->WorldPoints();
                if (pts.size() < 2) return;
                const uint32_t first = static_cast<uint32_t>(s.blendVertices.size());
                const float n = static_cast<float>(pts.size() - 1);
                auto widthAt = [&](float t) {
                    return (lr->startWidth + (lr->endWidth - lr->startWidth) * t) *
                           lr->widthMultiplier * 0.5f;
                };
                auto colorAt = [&](float t) {
                    const Color& a = lr->startColor;
                    const Color& e = lr->endColor;
                    return ToVec4(Mul(Color{a.r + (e.r - a.r) * t, a.g + (e.g - a.g) * t,
                                            a.b + (e.b - a.b) * t, a.a + (e.a - a.a) * t},
                                      mat.color));
                };
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    const Vector3 dir = pts[i + 1] - pts[i];
                    const Vector3 side = glm::cross(dir, camPos - pts[i]);
                    if (glm::length(side) < 1e-6f) return;
                    const Vector3 sdir = glm::normalize(side);
                    const float t0 = i / n, t1 = (i + 1) / n;
                    const Vector3 c[4] = {pts[i] - sdir * widthAt(t0), pts[i] + sdir * widthAt(t0),
                                          pts[i + 1] + sdir * widthAt(t1),
                                          pts[i + 1] - sdir * widthAt(t1)};
                    const Vector4 c0 = colorAt(t0), c1 = colorAt(t1);
                    const Vector2 uv[4] = {{t0, 0}, {t0, 1}, {t1, 1}, {t1, 0}};
                    const Vector4 col[4] = {c0, c0, c1, c1};
                    static constexpr int kOrder[6] = {0, 2, 1, 0, 3, 2};
                    for (int k : kOrder)
                        s.blendVertices.push_back(DynamicVertex{c[k], camBack, uv[k], col[k]});
                }
                DrawCommand cmd = dynamicCmd(TextureOr(mat.mainTexture), false,
                                             mat.blend == BlendMode::Additive, first);
                cmd.count = static_cast<uint32_t>(s.blendVertices.size()) - first;
                if (cmd.count) addBlended(glm::distance(camPos, b.Center), r->sortingOrder, cmd);
                break;
            }
            case RendererKind::Text: {
                const auto* tm = static_cast<TextMesh*>(r);
                if (tm->Hidden()) return;
                const float dist = glm::distance(camPos, go->transform()->position());
                if (tm->cullDistance > 0.0f && dist > tm->cullDistance) return;
                const float lineHeight = tm->characterSize * go->transform()->lossyScale().y;
                const float linePixels = cam.orthographic
                                             ? lineHeight * pixelsPerUnit
                                             : lineHeight * pixelsPerUnit / std::max(dist, 1e-3f);
                if (linePixels < kMinTextPixels) return;
                s.glyphs.clear();
                if (tm->faceCamera)
                    tm->BuildGlyphs(camRight, camUp, s.glyphs);
                else
                    tm->BuildGlyphs(go->transform()->right(), go->transform()->up(), s.glyphs);
                const uint32_t first = static_cast<uint32_t>(s.blendVertices.size());
                const Vector4 col = ToVec4(tm->DrawColor());
                for (const WorldGlyph& g : s.glyphs)
                    PushQuad(s.blendVertices, g.corner, g.uvMin, g.uvMax, camBack, col);
                DrawCommand cmd = dynamicCmd(Font::Default().atlas().get(), false, false, first);
                cmd.count = static_cast<uint32_t>(s.blendVertices.size()) - first;
                if (cmd.count)
                    addBlended(glm::distance(camPos, go->transform()->position()), r->sortingOrder,
                               cmd);
                break;
            }
            case RendererKind::Particles: {
                const auto* ps = static_cast<ParticleSystem*>(r);
                if (ps->particles().empty()) return;
                const Sprite& sp = ps->sprite ? *ps->sprite : *Sprite::Dot();
                const uint32_t first = static_cast<uint32_t>(s.blendVertices.size());
                for (const Particle& p : ps->particles()) {
                    const float h = ps->SizeOf(p) * 0.5f;
                    const Vector3 rr = camRight * h, uu = camUp * h;
                    const Vector3 c[4] = {p.position - rr - uu, p.position + rr - uu,
                                          p.position + rr + uu, p.position - rr + uu};
                    PushQuad(s.blendVertices, c, sp.uvMin(), sp.uvMax(), camBack,
                             ToVec4(Mul(ps->ColorOf(p), mat.color)));
                }
                DrawCommand cmd = dynamicCmd(sp.texture().get(), false, ps->additive, first);
                cmd.count = static_cast<uint32_t>(s.blendVertices.size()) - first;
                addBlended(glm::distance(camPos, b.Center), r->sortingOrder, cmd);
                break;
            }
            case RendererKind::Mesh:
                break;
        }
        r->lastVisibleFrame_ = frame;
        ++f.visibleRenderers;
    };

    // Grouped models (DrawGroup.h): culled whole on a grid; far ones drawn as one instance of
    // their far model without posing them, near ones posed now and drawn part by part.
    const auto& groups = RenderRegistry::Get().groups;
    s.groupGrid.Clear();
    s.groupRoots.resize(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        DrawGroup& g = *groups[i];
        if (g.members_.empty() || !(cam.cullingMask & LayerMask::Bit(g.gameObject()->layer())))
            continue;
        if (!g.measured_) g.Measure();
        const Matrix4& root = s.groupRoots[i] = g.transform()->localToWorldMatrix();
        const float scale = std::max({glm::length(Vector3(root[0])), glm::length(Vector3(root[1])),
                                      glm::length(Vector3(root[2]))});
        s.groupGrid.Add(Vector3(root * Vector4(g.localCentre_, 1.0f)), g.localRadius_ * scale,
                        static_cast<uint32_t>(i));
    }
    s.groupGrid.Visible(frustum, s.seenGroups);
    const Vector4 white(1.0f);
    for (uint32_t i : s.seenGroups) {
        DrawGroup& g = *groups[i];
        const Matrix4& root = s.groupRoots[i];
        if (g.farMesh_ && g.FarPixels > 0.0f) {
            const Bounds sphere{
                Vector3(root * Vector4(g.localCentre_, 1.0f)),
                Vector3(g.localRadius_ * 2.0f / std::sqrt(3.0f) * glm::length(Vector3(root[0])))};
            if (ProjectedPixels(sphere, camPos) < g.FarPixels) {
                addOpaque(BatchKey{g.farMesh_.get(), g.farPalette_.get(), Vector2(1.0f), true, true,
                                   true},
                          InstanceRecord{root, white});
                g.lastFarFrame_ = frame;
                ++f.visibleRenderers;
                continue;
            }
        }
        g.SyncPoses();
        for (Renderer* r : g.members_) drawOne(r);
    }

    for (Renderer* r : RenderRegistry::Get().renderers) drawOne(r);

    // Opaque batches: one instanced command per (mesh, texture, light flags).
    for (size_t i = 0; i < s.keys.size(); ++i) {
        const BatchKey& k = s.keys[i];
        const auto& list = s.batches[i];
        if (list.empty()) continue;
        DrawCommand c;
        c.mesh = k.mesh;
        c.texture = k.texture;
        c.texScale = k.texScale;
        c.lit = k.lit;
        c.castShadows = k.castShadows;
        c.receiveShadows = k.receiveShadows;
        c.first = static_cast<uint32_t>(f.instances.size());
        c.count = static_cast<uint32_t>(list.size());
        f.instances.insert(f.instances.end(), list.begin(), list.end());
        f.opaque.push_back(c);
    }

    // Blended: far to near; equal distance -> lower sortingOrder first. Neighbouring draws of
    // the same mesh or texture and blend merge into one.
    // A plain sort with the insertion order as the last key: the same order a stable sort
    // gives, without the stable sort's temporary buffer every frame.
    auto farToNear = [](const BlendItem& a, const BlendItem& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.added < b.added;
    };
    std::sort(s.blend.begin(), s.blend.end(), farToNear);
    if (s.blend.size() > kExactBlendItems) {
        s.blendGroups.clear();
        for (BlendItem& item : s.blend) {
            size_t g = 0;
            while (g < s.blendGroups.size() && !SameDraw(s.blendGroups[g], item.cmd)) ++g;
            if (g == s.blendGroups.size()) s.blendGroups.push_back(item.cmd);
            item.group = static_cast<uint32_t>(g);
        }
        std::sort(s.blend.begin(), s.blend.end(), [&](const BlendItem& a, const BlendItem& b) {
            return a.group != b.group ? a.group < b.group : farToNear(a, b);
        });
    }
    for (BlendItem& item : s.blend) {
        DrawCommand c = item.cmd;
        if (c.source == DrawCommand::Source::Dynamic) {
            const uint32_t first = static_cast<uint32_t>(f.vertices.size());
            f.vertices.insert(f.vertices.end(), s.blendVertices.begin() + c.first,
                              s.blendVertices.begin() + c.first + c.count);
            c.first = first;
        } else {
            c.first = static_cast<uint32_t>(f.instances.size());
            f.instances.push_back(item.instance);
        }
        if (!f.blended.empty()) {
            DrawCommand& prev = f.blended.back();
            if (SameDraw(prev, c) && prev.first + prev.count == c.first) {
                prev.count += c.count;
                continue;
            }
        }
        f.blended.push_back(c);
    }
}

}  // namespace engine
