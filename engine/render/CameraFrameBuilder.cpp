/*
 * Turns the scene, as one camera sees it, into draw commands and the instance and vertex arrays
 * they point into. Build resets the per-view state, then runs the collectors, which cull renderers
 * and put what is left in either opaque batches or the list of blended items, and finally two emit
 * steps write the CameraFrame. Opaque meshes are grouped by key and need no order, while blended
 * things wait with a distance until all are known and can be sorted. The collectors share scratch
 * buffers and the view values set by BeginView, so none of them may run before it. Commands hold
 * plain pointers to meshes and textures and do not keep them alive.
 */
#include "engine/render/CameraFrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/BoundsUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

constexpr float kShadowDistance = 80.0f;   // world units in front of the camera that get shadows
constexpr float kLowDetailPixels = 48.0f;  // meshes smaller than this on screen use lowDetail
constexpr float kMinTextPixels = 4.0f;     // 3-D text with lower lines than this is not drawn

// Up to this many blended things a frame, they are drawn strictly far to near. Past it (a battle
// of thousands: every tracer, spark, splat and damage number) they are drawn in groups of what
// they are drawn with (mesh or texture, and blend), far to near within each group, the groups in
// the order of their farthest member: a few draw calls instead of one per thing, at the price of
// a wrong order where things of two groups overlap (small, brief and mostly additive).
constexpr size_t kExactBlendItems = 96;

Vector4 ToVec4(const Color& c) {
    return Vector4(c.r, c.g, c.b, c.a);
}
Color Mul(const Color& a, const Color& b) {
    return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
Vector3 Rgb(const Color& c) {
    return Vector3(c.r, c.g, c.b);
}

// True when two commands differ at most in the range they draw, so one command could cover both.
// EmitBlended uses it for grouping and for merging. castShadows is left out because blended
// commands are built with it off; a new field that changes how blended things look must be
// compared here.
bool SameDraw(const DrawCommand& a, const DrawCommand& b) {
    return a.source == b.source && a.mesh == b.mesh && a.texture == b.texture &&
           a.texScale == b.texScale && a.lit == b.lit && a.additive == b.additive &&
           a.receiveShadows == b.receiveShadows;
}

// Corners must go round the quad starting at the (uvMin.x, uvMin.y) corner, with the second one
// along u, because the texture coordinates are paired with them by index.
void PushQuad(std::vector<DynamicVertex>& v, const Vector3 c[4], const Vector2& uvMin,
              const Vector2& uvMax, const Vector3& normal, const Vector4& color) {
    const Vector2 uv[4] = {
        {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    // Two triangles, 0-2-1 and 0-3-2, that share the diagonal from corner 0 to corner 2. There is
    // no index buffer, so a quad takes six vertices.
    static constexpr int kOrder[6] = {0, 2, 1, 0, 3, 2};
    for (int i : kOrder) v.push_back(DynamicVertex{c[i], normal, uv[i], color});
}

const Texture* TextureOr(const std::shared_ptr<Texture>& t) {
    return t ? t.get() : Texture::White().get();
}

// Starts a command for vertices built on the CPU, with the settings of a blended thing that takes
// no part in shadows. The caller sets count after pushing its vertices, and an opaque caller must
// override blended and the shadow flags.
DrawCommand DynamicCommand(const Texture* tex, bool lit, bool additive, uint32_t first) {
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
}

// Fog needs an end beyond its start: with both at 50 the span is zero and fog stays off whatever
// the setting says.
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

// Gathers ambient light, sun and shadow box for this camera. Each early return leaves the fields
// after it at their defaults, so shadows are filled in only when there is a sun that casts them
// and the quality level allows them.
LightSetup MakeLight(const Camera& cam) {
    LightSetup l;
    const Color amb = RenderSettings::ambientLight;
    l.ambient = Vector3(amb.r, amb.g, amb.b) * RenderSettings::ambientIntensity;
    Light* sun = Light::sun();
    if (!sun) {
        // Without a sun the directional colour is black, so the ambient light set above is what
        // remains.
        l.color = Vector3(0.0f);
        return l;
    }
    l.direction = V3::Normalized(sun->transform()->forward());
    // A usable normalized vector has length 1; anything shorter than 0.5 means there was no
    // direction to normalize, and the light then points straight down.
    if (glm::length(l.direction) < 0.5f) l.direction = Vector3(0, -1, 0);
    l.color = Vector3(sun->color.r, sun->color.g, sun->color.b) * std::max(sun->intensity, 0.0f);
    const QualityLevel& q = QualitySettings::current();
    if (!sun->shadows || q.shadows == ShadowQuality::Off) return l;
    l.shadows = q.shadows;
    l.shadowMapSize = q.shadowMapSize;
    l.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    // One shadow box around the part of the view nearest the camera.
    const float r = kShadowDistance * 0.5f;
    // With r = 40 the centre lies 40 units ahead of the camera, so along the view direction the
    // box reaches from the camera to 80 units away.
    Vector3 centre = cam.transform()->position() + cam.transform()->forward() * r;
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // sun uses Z instead of Y.
    const Vector3 up = std::abs(l.direction.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // The eye sits 3r = 120 units back towards the light. With the far plane at 6r = 240 the
    // centre is in the middle of the depth range, so casters well outside the box on the sun's
    // side still land in the map.
    Matrix4 view = glm::lookAt(centre - l.direction * (r * 3.0f), centre, up);
    // Snap the box to whole shadow texels so the shadows do not shimmer as the camera moves.
    const float texel = (2.0f * r) / static_cast<float>(std::max(l.shadowMapSize, 1));
    // The world origin serves as a fixed reference point: shifting the view so that it falls on a
    // texel corner puts the whole grid on fixed world positions. With a 2048 map a texel is 80 /
    // 2048 = 0.039 units; an origin at x = 1.0 is 25.6 texels, is floored to 25, and the view
    // moves by -0.023.
    Vector4 origin = view * Vector4(0, 0, 0, 1);
    const Vector2 snapped = glm::floor(Vector2(origin) / texel) * texel;
    view = glm::translate(Matrix4(1.0f), Vector3(snapped - Vector2(origin), 0.0f)) * view;
    l.lightViewProj = glm::ortho(-r, r, -r, r, 0.1f, r * 6.0f) * view;
    return l;
}

}  // namespace

size_t CameraFrameBuilder::BatchKeyHash::operator()(const BatchKey& k) const {
    // Bit patterns, not std::hash<float> (which hashes bytes slowly): equal keys have equal bits.
    auto bits = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<size_t>(u);
    };
    size_t h = reinterpret_cast<uintptr_t>(k.mesh) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<uintptr_t>(k.texture) + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h ^= bits(k.texScale.x) * 31 + bits(k.texScale.y) + (h << 6) + (h >> 2);
    // Multiplying by 8 frees the low three bits for the flags, so keys that differ only in flags
    // get different hashes: lit with received shadows adds 5, lit alone adds 4.
    return h * 8 + (k.lit ? 4 : 0) + (k.castShadows ? 2 : 0) + (k.receiveShadows ? 1 : 0);
}

// Fills out from scratch for one camera. The collectors reach it through f_, so that pointer is
// set before anything else.
void CameraFrameBuilder::Build(const Camera& camera, CameraFrame& out) {
    f_ = &out;
    BeginView(camera);
    // Draw groups first: their near members are posed just before they are listed.
    CollectGroups();
    for (Renderer* r : RenderRegistry::Get().renderers) Collect(*r);
    EmitOpaque();
    EmitBlended();
}

// Empties the lists but keeps their memory for the next view, then derives the camera values that
// the collectors read.
void CameraFrameBuilder::BeginView(const Camera& cam) {
    CameraFrame& f = *f_;
    cam_ = &cam;
    f.instances.clear();
    f.vertices.clear();
    f.opaque.clear();
    f.blended.clear();
    f.visibleRenderers = 0;
    // A new pass number makes every slot in batchIndex_ stale at once, so the map need not be
    // cleared and its nodes are reused.
    ++batchPass_;
    if (batchIndex_.size() > 4096) batchIndex_.clear();  // keys of meshes long gone
    keys_.clear();
    // batches_ runs parallel to keys_ but never shrinks, so lists past the end of keys_ can exist.
    // They must be empty too, because AddOpaque hands them out again without clearing them.
    for (auto& b : batches_) b.clear();
    blend_.clear();
    blendVertices_.clear();
    lastBatch_ = SIZE_MAX;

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

    frustum_ = Frustum(f.projection * f.view);
    // Pixels covered by one world unit, at distance 1 for a perspective camera and at any distance
    // for an orthographic one. At 1080 pixels high, a 60 degree view gives 1080 / (2 * tan 30°) =
    // 935, and an orthographicSize of 5 gives 108. The clamps keep the divisor above zero.
    pixelsPerUnit_ =
        cam.orthographic
            ? f.viewportH / (2.0f * std::max(cam.orthographicSize, 1e-4f))
            : f.viewportH / (2.0f * std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) *
                                             Mathf::Deg2Rad * 0.5f));
    camPos_ = f.position;
    camRight_ = cam.transform()->right();
    camUp_ = cam.transform()->up();
    camBack_ = -cam.transform()->forward();
    frame_ = Time::frameCount;
}

// Estimates the size on screen from the box's diagonal, so the result does not depend on how the
// box is turned. With 935 pixels per unit, a diagonal of 2 units at distance 40 gives about 47
// pixels, just under kLowDetailPixels. The minimum distance avoids a division by zero when the
// camera is at the box's centre.
float CameraFrameBuilder::ProjectedPixels(const Bounds& b) const {
    const float size = glm::length(b.Size);
    if (cam_->orthographic) return size * pixelsPerUnit_;
    return size * pixelsPerUnit_ / std::max(glm::distance(camPos_, b.Center), 1e-3f);
}

// Adds an instance to the batch of its key, opening the batch on first use in this view. Runs of
// equal keys skip the hash lookup through lastBatch_.
void CameraFrameBuilder::AddOpaque(const BatchKey& key, const InstanceRecord& rec) {
    if (lastBatch_ == SIZE_MAX || !(keys_[lastBatch_] == key)) {
        BatchSlot& slot = batchIndex_[key];
        // The slot is new or left from an earlier view, so its index means nothing now; the key
        // gets the next free position in keys_.
        if (slot.pass != batchPass_) {
            slot = {keys_.size(), batchPass_};
            keys_.push_back(key);
            if (batches_.size() < keys_.size()) batches_.emplace_back();
        }
        lastBatch_ = slot.index;
    }
    batches_[lastBatch_].push_back(rec);
}

// The position in the list is stored as the last sort key, which keeps equal items in the order
// they were collected.
void CameraFrameBuilder::AddBlended(float distance, int sortingOrder, const DrawCommand& cmd) {
    blend_.push_back(BlendItem{distance, sortingOrder, cmd, static_cast<uint32_t>(blend_.size())});
}

// Stamps the renderer with the current frame and counts it. A group drawn as its far model does
// not come through here and counts as one.
void CameraFrameBuilder::Seen(Renderer& r) {
    r.lastVisibleFrame_ = frame_;
    ++f_->visibleRenderers;
}

// Grouped models (DrawGroup.h): culled whole on a grid; far ones drawn as one instance of their
// far model without posing them, near ones posed now and listed part by part.
void CameraFrameBuilder::CollectGroups() {
    const auto& groups = RenderRegistry::Get().groups;
    groupGrid_.Clear();
    // Indexed like groups. Entries of skipped groups keep old matrices, which is harmless to the
    // loop below because those groups never enter the grid.
    groupRoots_.resize(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        DrawGroup& g = *groups[i];
        if (g.members_.empty() || !(cam_->cullingMask & LayerMask::Bit(g.gameObject()->layer())))
            continue;
        if (!g.measured_) g.Measure();
        const Matrix4& root = groupRoots_[i] = g.transform()->localToWorldMatrix();
        // The longest axis scales the radius, so the culling sphere still holds the group under
        // uneven scaling.
        const float scale = std::max({glm::length(Vector3(root[0])), glm::length(Vector3(root[1])),
                                      glm::length(Vector3(root[2]))});
        groupGrid_.Add(Vector3(root * Vector4(g.localCentre_, 1.0f)), g.localRadius_ * scale,
                       static_cast<uint32_t>(i));
    }
    groupGrid_.Visible(frustum_, seenGroups_);
    const Vector4 white(1.0f);
    for (uint32_t i : seenGroups_) {
        DrawGroup& g = *groups[i];
        const Matrix4& root = groupRoots_[i];
        if (g.farMesh_ && g.FarPixels > 0.0f) {
            // ProjectedPixels measures a diagonal, so the sphere is passed as a cube of side 2R /
            // sqrt(3), whose diagonal is the diameter 2R. A radius of 3 gives a side of 3.46 and a
            // diagonal of 6.
            const Bounds sphere{
                Vector3(root * Vector4(g.localCentre_, 1.0f)),
                Vector3(g.localRadius_ * 2.0f / std::sqrt(3.0f) * glm::length(Vector3(root[0])))};
            if (ProjectedPixels(sphere) < g.FarPixels) {
                AddOpaque(BatchKey{g.farMesh_.get(), g.farPalette_.get(), Vector2(1.0f), true, true,
                                   true},
                          InstanceRecord{root, white});
                g.lastFarFrame_ = frame_;
                ++f_->visibleRenderers;
                continue;
            }
        }
        // Poses must be current before Collect reads the members' transforms for their boxes and
        // matrices. Each member is then tested on its own, so a group partly in view lists just
        // the parts that touch the frustum.
        g.SyncPoses();
        for (Renderer* r : g.members_) Collect(*r);
    }
}

// One renderer, culled by its own box and listed by the collector of its kind.
void CameraFrameBuilder::Collect(Renderer& r) {
    if (!(cam_->cullingMask & LayerMask::Bit(r.gameObject()->layer()))) return;
    const Material& mat = *r.sharedMaterial();
    // Meshes leave before the general box test because CollectMesh derives the box from the model
    // matrix it needs anyway.
    if (r.kind() == RendererKind::Mesh) {
        CollectMesh(static_cast<MeshRenderer&>(r), mat);
        return;
    }
    if (r.kind() == RendererKind::SkinnedMesh && !mat.IsBlended() &&
        CollectRigidSkin(static_cast<SkinnedMeshRenderer&>(r), mat))
        return;

    // What remains shares one test here. Collectors return false when they list nothing, and the
    // renderer is then not marked as seen.
    const Bounds b = r.bounds();
    if (!frustum_.Touches(b)) return;
    bool listed = false;
    switch (r.kind()) {
        case RendererKind::SkinnedMesh:
            listed = CollectCpuSkin(static_cast<const SkinnedMeshRenderer&>(r), mat, b);
            break;
        case RendererKind::Sprite:
            listed = CollectSprite(static_cast<const SpriteRenderer&>(r), mat, b);
            break;
        case RendererKind::Line:
            listed = CollectLine(static_cast<const LineRenderer&>(r), mat, b);
            break;
        case RendererKind::Text:
            listed = CollectText(static_cast<const TextMesh&>(r));
            break;
        case RendererKind::Particles:
            listed = CollectParticles(static_cast<const ParticleSystem&>(r), mat, b);
            break;
        case RendererKind::Mesh:
            break;
    }
    if (listed) Seen(r);
}

void CameraFrameBuilder::CollectMesh(MeshRenderer& r, const Material& mat) {
    const Mesh* mesh = r.mesh();
    if (!mesh || mesh->indices.empty()) return;  // text shows through its TextMesh
    const Matrix4 model = r.transform()->localToWorldMatrix();
    const Bounds b = TransformBounds(mesh->bounds(), model);
    if (!frustum_.Touches(b)) return;
    Seen(r);
    // The detail level is chosen before the batch key is made, so near and far copies of one mesh
    // land in separate batches.
    const Texture* tex = TextureOr(mat.mainTexture);
    // Far away, a coarser mesh looks the same and costs a quarter of the triangles.
    if (mesh->lowDetail && ProjectedPixels(b) < kLowDetailPixels) mesh = mesh->lowDetail.get();
    if (mat.IsBlended()) {
        DrawCommand c;
        c.mesh = mesh;
        c.texture = tex;
        c.texScale = mat.textureScale;
        c.lit = !mat.unlit;
        c.blended = true;
        c.additive = mat.blend == BlendMode::Additive;
        c.castShadows = false;
        c.receiveShadows = r.receiveShadows;
        c.count = 1;
        AddBlended(glm::distance(camPos_, b.Center), r.sortingOrder, c);
        // AddBlended has just pushed this item, so back() is the right one; nothing may be added
        // in between.
        blend_.back().instance = InstanceRecord{model, ToVec4(mat.color)};
        return;
    }
    AddOpaque(BatchKey{mesh, tex, mat.textureScale, !mat.unlit, r.castShadows, r.receiveShadows},
              InstanceRecord{model, ToVec4(mat.color)});
}

// Rigidly skinned meshes (each part rides one bone) draw like meshes: one instance per part,
// batched with every other unit's same part. Only bending skins go through the CPU.
bool CameraFrameBuilder::CollectRigidSkin(SkinnedMeshRenderer& r, const Material& mat) {
    const Mesh* mesh = r.sharedMesh.get();
    if (!mesh || mesh->RigidBoneParts().empty()) return false;
    const auto& parts = mesh->RigidBoneParts();
    Matrix4 objectToWorld;
    r.BoneMatrices(boneMatrices_, objectToWorld);
    // A part with a bone index outside the matrix list follows the object itself.
    auto boneMatrix = [&](int bone) -> const Matrix4& {
        return bone >= 0 && static_cast<size_t>(bone) < boneMatrices_.size() ? boneMatrices_[bone]
                                                                             : objectToWorld;
    };
    Bounds b;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Bounds pb = TransformBounds(parts[i].mesh->bounds(), boneMatrix(parts[i].bone));
        // The first part starts the union, so the value of a default box never stretches it.
        b = i == 0 ? pb
                   : Bounds::FromMinMax(glm::min(b.Min(), pb.Min()), glm::max(b.Max(), pb.Max()));
    }
    if (!frustum_.Touches(b)) return true;
    Seen(r);
    // The coarse parts are placed with the same bone matrices, so their bone indices must refer to
    // the same skeleton. The size test uses the box of the full parts.
    const auto& drawn = mesh->lowDetail && ProjectedPixels(b) < kLowDetailPixels &&
                                !mesh->lowDetail->RigidBoneParts().empty()
                            ? mesh->lowDetail->RigidBoneParts()
                            : parts;
    const Texture* tex = TextureOr(mat.mainTexture);
    for (const Mesh::BonePart& part : drawn)
        AddOpaque(BatchKey{part.mesh.get(), tex, mat.textureScale, !mat.unlit, r.castShadows,
                           r.receiveShadows},
                  InstanceRecord{boneMatrix(part.bone), ToVec4(mat.color)});
    return true;
}

bool CameraFrameBuilder::CollectCpuSkin(const SkinnedMeshRenderer& r, const Material& mat,
                                        const Bounds& b) {
    const Mesh* mesh = r.sharedMesh.get();
    if (!mesh || mesh->indices.empty()) return false;
    const auto& pos = r.SkinnedPositions();
    const auto& nrm = r.SkinnedNormals();
    const Vector4 col = ToVec4(mat.color);
    // Opaque vertices go straight into the frame. Blended ones wait in a scratch buffer, since
    // their final place is known only after sorting.
    std::vector<DynamicVertex>& out = mat.IsBlended() ? blendVertices_ : f_->vertices;
    const uint32_t first = static_cast<uint32_t>(out.size());
    for (uint32_t idx : mesh->indices) {
        if (idx >= pos.size()) return false;
        const Vector2 uv = idx < mesh->uv.size() ? mesh->uv[idx] * mat.textureScale : Vector2(0.0f);
        out.push_back(DynamicVertex{pos[idx], nrm[idx], uv, col});
    }
    DrawCommand c = DynamicCommand(TextureOr(mat.mainTexture), !mat.unlit,
                                   mat.blend == BlendMode::Additive, first);
    c.count = static_cast<uint32_t>(out.size()) - first;
    if (mat.IsBlended()) {
        AddBlended(glm::distance(camPos_, b.Center), r.sortingOrder, c);
    } else {
        c.blended = false;
        c.castShadows = r.castShadows;
        c.receiveShadows = r.receiveShadows;
        f_->opaque.push_back(c);
    }
    return true;
}

bool CameraFrameBuilder::CollectSprite(const SpriteRenderer& r, const Material& mat,
                                       const Bounds& b) {
    if (!r.sprite) return false;
    Vector3 c[4];
    r.WorldCorners(c);
    Vector2 lo = r.sprite->uvMin(), hi = r.sprite->uvMax();
    // Swapping the texture edges mirrors the image and leaves the corners, and so the sprite's
    // box, unchanged.
    if (r.flipX) std::swap(lo.x, hi.x);
    if (r.flipY) std::swap(lo.y, hi.y);
    const uint32_t first = static_cast<uint32_t>(blendVertices_.size());
    PushQuad(blendVertices_, c, lo, hi, -r.transform()->forward(), ToVec4(Mul(r.color, mat.color)));
    DrawCommand cmd =
        DynamicCommand(r.sprite->texture().get(), false, mat.blend == BlendMode::Additive, first);
    cmd.count = 6;
    AddBlended(glm::distance(camPos_, b.Center), r.sortingOrder, cmd);
    return true;
}

bool CameraFrameBuilder::CollectLine(const LineRenderer& r, const Material& mat, const Bounds& b) {
    const std::vector<Vector3> pts = r.WorldPoints();
    if (pts.size() < 2) return false;
    const uint32_t first = static_cast<uint32_t>(blendVertices_.size());
    // The number of segments. Colour, width and u advance by point index and not by length: with
    // five points the second is at t = 0.25 however far away it is.
    const float n = static_cast<float>(pts.size() - 1);
    // Half the width, since the ribbon extends this far to both sides. From 0.2 to 0 with a
    // multiplier of 1, the middle of the line gets 0.05.
    auto widthAt = [&](float t) {
        return (r.startWidth + (r.endWidth - r.startWidth) * t) * r.widthMultiplier * 0.5f;
    };
    auto colorAt = [&](float t) {
        const Color& a = r.startColor;
        const Color& e = r.endColor;
        return ToVec4(Mul(Color{a.r + (e.r - a.r) * t, a.g + (e.g - a.g) * t, a.b + (e.b - a.b) * t,
                                a.a + (e.a - a.a) * t},
                          mat.color));
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vector3 dir = pts[i + 1] - pts[i];
        // Perpendicular to both the segment and the direction to the camera, which turns the flat
        // ribbon to face the viewer.
        const Vector3 side = glm::cross(dir, camPos_ - pts[i]);
        if (glm::length(side) < 1e-6f) return false;
        const Vector3 sdir = glm::normalize(side);
        const float t0 = i / n, t1 = (i + 1) / n;
        const Vector3 c[4] = {pts[i] - sdir * widthAt(t0), pts[i] + sdir * widthAt(t0),
                              pts[i + 1] + sdir * widthAt(t1), pts[i + 1] - sdir * widthAt(t1)};
        const Vector4 c0 = colorAt(t0), c1 = colorAt(t1);
        const Vector2 uv[4] = {{t0, 0}, {t0, 1}, {t1, 1}, {t1, 0}};
        // Colours differ between the two ends of a segment, which PushQuad with its single colour
        // cannot express, so the six vertices are pushed here in the same corner order.
        const Vector4 col[4] = {c0, c0, c1, c1};
        static constexpr int kOrder[6] = {0, 2, 1, 0, 3, 2};
        for (int k : kOrder) blendVertices_.push_back(DynamicVertex{c[k], camBack_, uv[k], col[k]});
    }
    DrawCommand cmd =
        DynamicCommand(TextureOr(mat.mainTexture), false, mat.blend == BlendMode::Additive, first);
    cmd.count = static_cast<uint32_t>(blendVertices_.size()) - first;
    if (cmd.count) AddBlended(glm::distance(camPos_, b.Center), r.sortingOrder, cmd);
    return true;
}

bool CameraFrameBuilder::CollectText(const TextMesh& r) {
    if (r.Hidden()) return false;
    const Transform& t = *r.transform();
    const float dist = glm::distance(camPos_, t.position());
    // A cullDistance of zero or less means no limit.
    if (r.cullDistance > 0.0f && dist > r.cullDistance) return false;
    const float lineHeight = r.characterSize * t.lossyScale().y;
    const float linePixels = cam_->orthographic
                                 ? lineHeight * pixelsPerUnit_
                                 : lineHeight * pixelsPerUnit_ / std::max(dist, 1e-3f);
    if (linePixels < kMinTextPixels) return false;
    glyphs_.clear();
    if (r.faceCamera)
        r.BuildGlyphs(camRight_, camUp_, glyphs_);
    else
        r.BuildGlyphs(t.right(), t.up(), glyphs_);
    const uint32_t first = static_cast<uint32_t>(blendVertices_.size());
    const Vector4 col = ToVec4(r.DrawColor());
    for (const WorldGlyph& g : glyphs_)
        PushQuad(blendVertices_, g.corner, g.uvMin, g.uvMax, camBack_, col);
    DrawCommand cmd = DynamicCommand(Font::Default().atlas().get(), false, false, first);
    cmd.count = static_cast<uint32_t>(blendVertices_.size()) - first;
    if (cmd.count) AddBlended(dist, r.sortingOrder, cmd);
    return true;
}

bool CameraFrameBuilder::CollectParticles(const ParticleSystem& r, const Material& mat,
                                          const Bounds& b) {
    if (r.particles().empty()) return false;
    const Sprite& sp = r.sprite ? *r.sprite : *Sprite::Dot();
    const uint32_t first = static_cast<uint32_t>(blendVertices_.size());
    // The whole system becomes one blended item, sorted by the centre of its box; its particles
    // keep their stored order among themselves.
    for (const Particle& p : r.particles()) {
        const float h = r.SizeOf(p) * 0.5f;
        const Vector3 rr = camRight_ * h, uu = camUp_ * h;
        const Vector3 c[4] = {p.position - rr - uu, p.position + rr - uu, p.position + rr + uu,
                              p.position - rr + uu};
        PushQuad(blendVertices_, c, sp.uvMin(), sp.uvMax(), camBack_,
                 ToVec4(Mul(r.ColorOf(p), mat.color)));
    }
    DrawCommand cmd = DynamicCommand(sp.texture().get(), false, r.additive, first);
    cmd.count = static_cast<uint32_t>(blendVertices_.size()) - first;
    AddBlended(glm::distance(camPos_, b.Center), r.sortingOrder, cmd);
    return true;
}

// Opaque batches: one instanced command per (mesh, texture, light flags).
void CameraFrameBuilder::EmitOpaque() {
    CameraFrame& f = *f_;
    for (size_t i = 0; i < keys_.size(); ++i) {
        const BatchKey& k = keys_[i];
        const auto& list = batches_[i];
        if (list.empty()) continue;
        DrawCommand c;
        c.mesh = k.mesh;
        c.texture = k.texture;
        c.texScale = k.texScale;
        c.lit = k.lit;
        c.castShadows = k.castShadows;
        c.receiveShadows = k.receiveShadows;
        // Batches are laid end to end in the shared instance array: lists of 3 and 5 instances
        // become first 0, count 3 and first 3, count 5.
        c.first = static_cast<uint32_t>(f.instances.size());
        c.count = static_cast<uint32_t>(list.size());
        f.instances.insert(f.instances.end(), list.begin(), list.end());
        f.opaque.push_back(c);
    }
}

// Blended: far to near; equal distance -> lower sortingOrder first. Neighbouring draws of the same
// mesh or texture and blend merge into one.
void CameraFrameBuilder::EmitBlended() {
    CameraFrame& f = *f_;
    // A plain sort with the insertion order as the last key: the same order a stable sort gives,
    // without the stable sort's temporary buffer every frame.
    auto farToNear = [](const BlendItem& a, const BlendItem& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.added < b.added;
    };
    std::sort(blend_.begin(), blend_.end(), farToNear);
    if (blend_.size() > kExactBlendItems) {
        blendGroups_.clear();
        // The list is already far to near, so a group's number is set by its farthest member and
        // lower numbers draw first. The search is linear in the number of groups, which suits a
        // small number of different looks.
        for (BlendItem& item : blend_) {
            size_t g = 0;
            while (g < blendGroups_.size() && !SameDraw(blendGroups_[g], item.cmd)) ++g;
            if (g == blendGroups_.size()) blendGroups_.push_back(item.cmd);
            item.group = static_cast<uint32_t>(g);
        }
        std::sort(blend_.begin(), blend_.end(), [&](const BlendItem& a, const BlendItem& b) {
            return a.group != b.group ? a.group < b.group : farToNear(a, b);
        });
    }
    for (BlendItem& item : blend_) {
        DrawCommand c = item.cmd;
        // The command still points into scratch storage. Its data is appended to the frame in
        // drawing order and first is rewritten to the new place.
        if (c.source == DrawCommand::Source::Dynamic) {
            const uint32_t first = static_cast<uint32_t>(f.vertices.size());
            f.vertices.insert(f.vertices.end(), blendVertices_.begin() + c.first,
                              blendVertices_.begin() + c.first + c.count);
            c.first = first;
        } else {
            c.first = static_cast<uint32_t>(f.instances.size());
            f.instances.push_back(item.instance);
        }
        if (!f.blended.empty()) {
            DrawCommand& prev = f.blended.back();
            // Merging needs an unbroken range as well as the same look. Two quads of one sprite,
            // first 0 and first 6 with 6 vertices each, become one draw of 12.
            if (SameDraw(prev, c) && prev.first + prev.count == c.first) {
                prev.count += c.count;
                continue;
            }
        }
        f.blended.push_back(c);
    }
}

}  // namespace engine
