/*
 * Deforms a mesh on the CPU by moving each vertex with a single bone, and caches the world-space
 * results. Bounds and skinned vertices are computed on demand, each behind its own key of pose and
 * mesh versions, so asking for one never marks the other fresh. Both take their matrices from
 * BoneMatrices, which combines current bone poses with the bind poses that BindCurrentPose stores
 * in the shared mesh.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

// Compares and updates the key in one pass, so a caller that gets true must rebuild its cache.
// Pose slot 0 is this object's transform and slot i + 1 is bone i, with 0 for a null bone. Without
// a mesh the answer is always true.
bool SkinnedMeshRenderer::Stale(CacheKey& key) const {
    const Mesh* m = sharedMesh.get();
    bool changed = key.Pose.size() != bones.size() + 1 || key.MeshSeen != m || !m ||
                   m->version() != key.MeshVersion;
    key.Pose.resize(bones.size() + 1);
    auto record = [&](size_t i, uint64_t v) {
        changed = changed || key.Pose[i] != v;
        key.Pose[i] = v;
    };
    record(0, transform()->poseVersion());
    for (size_t i = 0; i < bones.size(); ++i) record(i + 1, bones[i] ? bones[i]->poseVersion() : 0);
    key.MeshSeen = m;
    key.MeshVersion = m ? m->version() : 0;
    return changed;
}

void SkinnedMeshRenderer::BindCurrentPose() {
    if (!sharedMesh) return;
    const Matrix4 objectToWorld = transform()->localToWorldMatrix();
    sharedMesh->bindPoses.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        sharedMesh->bindPoses[i] =
            bones[i] ? bones[i]->worldToLocalMatrix() * objectToWorld : Matrix4(1.0f);
    // Bind poses were written directly, so empty keys force both caches to rebuild.
    boundsKey_ = CacheKey{};
    skinKey_ = CacheKey{};
}

void SkinnedMeshRenderer::Skin() const {
    if (!Stale(skinKey_)) return;
    const Mesh* m = sharedMesh.get();
    positions_.clear();
    normals_.clear();
    if (!m || m->vertices.empty()) return;
    Matrix4 objectToWorld;
    std::vector<Matrix4> boneMatrices;
    BoneMatrices(boneMatrices, objectToWorld);
    positions_.resize(m->vertices.size());
    normals_.resize(m->vertices.size());
    for (size_t v = 0; v < m->vertices.size(); ++v) {
        // A missing or out-of-range bone index makes the vertex follow the object's transform.
        const int b = v < m->boneIndices.size() ? m->boneIndices[v] : -1;
        const Matrix4& mat = (b >= 0 && static_cast<size_t>(b) < boneMatrices.size())
                                 ? boneMatrices[b]
                                 : objectToWorld;
        positions_[v] = Vector3(mat * Vector4(m->vertices[v], 1.0f));
        const Vector3 n = v < m->normals.size() ? m->normals[v] : Vector3(0, 1, 0);
        // w = 0 keeps translation out of the normal; normalizing removes any scale.
        normals_[v] = V3::Normalized(Vector3(mat * Vector4(n, 0.0f)));
    }
}

void SkinnedMeshRenderer::BoneMatrices(std::vector<Matrix4>& out, Matrix4& objectToWorld) const {
    // One matrix per bone: bone world pose times its bind pose (identity bind when missing).
    objectToWorld = transform()->localToWorldMatrix();
    // Null bones keep this object matrix, since the loop skips them.
    out.assign(bones.size(), objectToWorld);
    const Mesh* m = sharedMesh.get();
    for (size_t i = 0; i < bones.size(); ++i) {
        if (!bones[i]) continue;
        const Matrix4 bind = m && i < m->bindPoses.size() ? m->bindPoses[i] : Matrix4(1.0f);
        out[i] = bones[i]->localToWorldMatrix() * bind;
    }
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!Stale(boundsKey_)) return bounds_;
    const Mesh* m = sharedMesh.get();
    if (!m || m->vertices.empty()) {
        // With no vertices the box collapses to the object's position.
        bounds_ = PointBounds(transform()->position());
        return bounds_;
    }
    Matrix4 objectToWorld;
    static thread_local std::vector<Matrix4> boneMatrices;
    BoneMatrices(boneMatrices, objectToWorld);
    Vector3 lo(0.0f), hi(0.0f);
    for (size_t v = 0; v < m->vertices.size(); ++v) {
        const int b = v < m->boneIndices.size() ? m->boneIndices[v] : -1;
        const Matrix4& mat = (b >= 0 && static_cast<size_t>(b) < boneMatrices.size())
                                 ? boneMatrices[b]
                                 : objectToWorld;
        const Vector3 p = Vector3(mat * Vector4(m->vertices[v], 1.0f));
        // Seeding from the first vertex keeps the world origin out: x values 5 and 7 give 5 to 7,
        // not 0 to 7.
        if (v == 0) lo = hi = p;
        lo = glm::min(lo, p), hi = glm::max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
    return bounds_;
}

const std::vector<Vector3>& SkinnedMeshRenderer::SkinnedPositions() const {
    Skin();
    return positions_;
}

const std::vector<Vector3>& SkinnedMeshRenderer::SkinnedNormals() const {
    Skin();
    return normals_;
}

}  // namespace engine
