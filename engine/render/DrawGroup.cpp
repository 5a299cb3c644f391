/*
 * Moves renderers between the render registry's list and a group's own member list, and derives
 * from the members a bounding sphere and a merged far model. A renderer is in one list at a time,
 * and its registryIndex_ is its position in members_ while a group holds it. Adopt, Drop and
 * ReleaseAll clear measured_, which marks the sphere, the animator list and the far model as out
 * of date until Measure runs again. Far models come from a cache shared by the groups and keyed by
 * the parts' meshes and colours.
 */
#include "engine/render/DrawGroup.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Room left around the measured parts for limbs that swing out of the pose they were measured in.
constexpr float kRadiusMargin = 1.25f;
// Far models kept for looks seen; past this many the cache starts afresh (groups keep theirs).
constexpr size_t kMaxFarLooks = 256;

struct FarLook {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Texture> palette;
};

std::unordered_map<std::string, FarLook>& FarLooks() {
    // Allocated once and not deleted, so the map stays usable while other statics are destroyed at
    // exit.
    static auto* looks = new std::unordered_map<std::string, FarLook>();
    return *looks;
}

bool Mergeable(const Renderer& r) {
    if (r.sharedMaterial()->IsBlended()) return false;
    if (r.kind() == RendererKind::Mesh) {
        const Mesh* m = static_cast<const MeshRenderer&>(r).mesh();
        return m && !m->indices.empty();
    }
    if (r.kind() == RendererKind::SkinnedMesh) {
        const Mesh* m = static_cast<const SkinnedMeshRenderer&>(r).sharedMesh.get();
        return m && !m->RigidBoneParts().empty();
    }
    return false;
}

// The look of a set of parts: each part's mesh and colour, in member order.
std::string LookKey(const std::vector<Renderer*>& members) {
    std::string key;
    key.reserve(members.size() * 24);
    // Raw bytes may contain zeros; appending with an explicit length keeps them in the key.
    auto put = [&](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    for (const Renderer* r : members) {
        const Mesh* m = r->kind() == RendererKind::Mesh
                            ? static_cast<const MeshRenderer*>(r)->mesh()
                            : static_cast<const SkinnedMeshRenderer*>(r)->sharedMesh.get();
        const Color& c = r->sharedMaterial()->color;
        put(&m, sizeof m);
        put(&c, sizeof c);
    }
    return key;
}

// Appends `part` placed by `m` to `out`, its vertices coloured by palette texel `uv`.
void Append(Mesh& out, const Mesh& part, const Matrix4& m, const Vector2& uv) {
    // Part indices count from the part's own first vertex: with 24 vertices already in the mesh,
    // index 3 becomes 27.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (size_t v = 0; v < part.vertices.size(); ++v) {
        out.vertices.push_back(Vector3(m * Vector4(part.vertices[v], 1.0f)));
        // A part with too few normals gets up vectors, so the normal list stays as long as the
        // vertex list.
        const Vector3 n = v < part.normals.size() ? part.normals[v] : Vector3(0, 1, 0);
        out.normals.push_back(V3::Normalized(normalMatrix * n));
        out.uv.push_back(uv);
    }
    for (uint32_t i : part.indices) out.indices.push_back(base + i);
}

const Mesh& Coarse(const Mesh& m) {
    return m.lowDetail ? *m.lowDetail : m;
}

// Adding 0.5 before the cast rounds to nearest: 0.5 gives 128, and 1.0 gives 255.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

DrawGroup::~DrawGroup() {
    ReleaseAll();
    RenderRegistry::RemoveGroup(this);
}

DrawGroup* DrawGroup::Around(const Renderer& r) {
    if (RenderRegistry::Get().groups.empty()) return nullptr;
    if (r.kind() != RendererKind::Mesh && r.kind() != RendererKind::SkinnedMesh) return nullptr;
    // The search starts at the renderer's own object and ends at the first group found. If that
    // one is broken or unregistered the answer is nullptr, even when a usable group sits higher
    // up.
    for (const Transform* t = r.transform(); t; t = t->parent()) {
        if (DrawGroup* g = t->gameObject()->GetComponent<DrawGroup>())
            return g->registryIndex_ >= 0 && !g->broken_ ? g : nullptr;
    }
    return nullptr;
}

void DrawGroup::OnEnable() {
    if (broken_) return;
    // Registration comes before adopting, because Around refuses a group without a registry index.
    // Comparing its answer with this leaves renderers below a nested group to that group.
    RenderRegistry::AddGroup(this);
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>())
        if (!r->group_ && r->isActiveAndEnabled() && Around(*r) == this) Adopt(r);
}

void DrawGroup::OnDisable() {
    ReleaseAll();
    RenderRegistry::RemoveGroup(this);
}

void DrawGroup::Break() {
    if (broken_) return;
    // Set before the release, so that Around already refuses this group while its renderers go
    // back. It also makes a later OnEnable return at once.
    broken_ = true;
    ReleaseAll();
    RenderRegistry::RemoveGroup(this);
}

void DrawGroup::Adopt(Renderer* r) {
    // A renderer enabled together with its group may be adopted before its own OnEnable runs.
    if (r->group_ == this) return;
    // Leaving the old list comes first: Drop finds the renderer by the registryIndex_ that is
    // overwritten below.
    if (r->group_)
        r->group_->Drop(r);
    else
        RenderRegistry::Get().Remove(r);
    r->group_ = this;
    r->registryIndex_ = static_cast<int>(members_.size());
    members_.push_back(r);
    measured_ = false;
}

// Removes by moving the last member into the gap: dropping index 1 of 4 puts member 3 at 1 and
// updates its index. Member order is therefore not stable. The renderer ends up in no list;
// placing it elsewhere is up to the caller.
void DrawGroup::Drop(Renderer* r) {
    const int i = r->registryIndex_;
    if (i >= 0 && i < static_cast<int>(members_.size()) && members_[i] == r) {
        members_[i] = members_.back();
        members_[i]->registryIndex_ = i;
        members_.pop_back();
    }
    r->group_ = nullptr;
    r->registryIndex_ = -1;
    measured_ = false;
}

void DrawGroup::ReleaseAll() {
    for (const Ref<Animator>& a : animators_) {
        if (!a) continue;
        a->PoseWhenDrawn = false;
        // Writes out a pose still pending, since the group will no longer ask for it at drawing
        // time.
        a->SyncPose();
    }
    animators_.clear();
    std::vector<Renderer*> members;
    // Swapped out first, so members_ is already empty, and each renderer's link to the group
    // cleared, by the time the registry takes it.
    members.swap(members_);
    for (Renderer* r : members) {
        r->group_ = nullptr;
        r->registryIndex_ = -1;
        RenderRegistry::Get().Add(r);
    }
    measured_ = false;
    farMesh_.reset();
    farPalette_.reset();
}

void DrawGroup::SyncPoses() {
    for (const Ref<Animator>& a : animators_)
        if (Animator* an = a.Get(); an && an->PosePending()) an->SyncPose();
}

void DrawGroup::Measure() {
    measured_ = true;
    // The old animators are let go before the search, as one of them may no longer be below this
    // object.
    for (const Ref<Animator>& a : animators_)
        if (a) a->PoseWhenDrawn = false;
    animators_.clear();
    for (Animator* a : gameObject()->GetComponentsInChildren<Animator>()) {
        a->PoseWhenDrawn = true;
        animators_.emplace_back(a);
    }
    // Bounds and bone matrices are read next, so pending poses have to be written by now.
    SyncPoses();

    // Measuring in the root's space lets the sphere follow the root without being measured again
    // when the model moves.
    const Matrix4 worldToRoot = glm::inverse(transform()->localToWorldMatrix());
    Vector3 lo(0.0f), hi(0.0f);
    bool any = false;
    for (const Renderer* r : members_) {
        const Bounds b = TransformBounds(r->bounds(), worldToRoot);
        lo = any ? glm::min(lo, b.Min()) : b.Min();
        hi = any ? glm::max(hi, b.Max()) : b.Max();
        any = true;
    }
    localCentre_ = (lo + hi) * 0.5f;
    // Half the box's diagonal plus the margin: a 2 by 4 by 4 box has diagonal 6, so the radius is
    // 3 * 1.25 = 3.75.
    localRadius_ = any ? glm::length(hi - lo) * 0.5f * kRadiusMargin : 0.0f;
    BuildFarModel(worldToRoot);
}

void DrawGroup::BuildFarModel(const Matrix4& worldToRoot) {
    farMesh_.reset();
    farPalette_.reset();
    if (members_.empty()) return;
    for (const Renderer* r : members_)
        if (!Mergeable(*r)) return;

    std::string key = LookKey(members_);
    auto& looks = FarLooks();
    // The key holds no pose, so a hit brings the model in the stance it was first built in.
    if (auto it = looks.find(key); it != looks.end()) {
        farMesh_ = it->second.mesh;
        farPalette_ = it->second.palette;
        return;
    }

    // One palette texel per part; every vertex of a part samples the middle of its texel.
    const int width = static_cast<int>(members_.size());
    std::vector<uint8_t> texels(static_cast<size_t>(width) * 4);
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "FarModel";
    std::vector<Matrix4> bones;
    for (int i = 0; i < width; ++i) {
        const Renderer* r = members_[static_cast<size_t>(i)];
        const Color& c = r->sharedMaterial()->color;
        texels[i * 4 + 0] = Byte(c.r);
        texels[i * 4 + 1] = Byte(c.g);
        texels[i * 4 + 2] = Byte(c.b);
        // Opaque whatever the colour's alpha, as blended materials were turned away above.
        texels[i * 4 + 3] = 255;
        // With 4 parts, part 1 samples u = 1.5 / 4 = 0.375.
        const Vector2 uv((static_cast<float>(i) + 0.5f) / static_cast<float>(width), 0.5f);
        if (r->kind() == RendererKind::Mesh) {
            const Mesh& m = Coarse(*static_cast<const MeshRenderer*>(r)->mesh());
            Append(*mesh, m, worldToRoot * r->transform()->localToWorldMatrix(), uv);
            continue;
        }
        const auto* sk = static_cast<const SkinnedMeshRenderer*>(r);
        Matrix4 objectToWorld;
        sk->BoneMatrices(bones, objectToWorld);
        const Mesh& skin = *sk->sharedMesh;
        // Low-detail parts index the same bones array as the full skin, so both must number their
        // bones alike. The fallback is not empty, as Mergeable has checked it.
        const auto& parts = skin.lowDetail && !skin.lowDetail->RigidBoneParts().empty()
                                ? skin.lowDetail->RigidBoneParts()
                                : skin.RigidBoneParts();
        for (const Mesh::BonePart& part : parts) {
            // A part whose bone index is out of range is placed by the object's own matrix.
            const Matrix4& boneMatrix =
                part.bone >= 0 && static_cast<size_t>(part.bone) < bones.size()
                    ? bones[static_cast<size_t>(part.bone)]
                    : objectToWorld;
            Append(*mesh, Coarse(*part.mesh), worldToRoot * boneMatrix, uv);
        }
    }
    mesh->MarkChanged();
    auto palette = std::make_shared<Texture>(width, 1, std::move(texels));
    // Point filtering keeps neighbouring parts' colours from blending into each other.
    palette->filterMode = FilterMode::Point;
    palette->wrapMode = WrapMode::Clamp;
    palette->name = "FarModelPalette";

    if (looks.size() >= kMaxFarLooks) looks.clear();
    // The cache copies both pointers here, before they are moved into the group.
    looks.emplace(std::move(key), FarLook{mesh, palette});
    farMesh_ = std::move(mesh);
    farPalette_ = std::move(palette);
}

}  // namespace engine
