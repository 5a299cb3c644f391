#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

bool SkinnedMeshRenderer::PoseChanged() const {
    bool changed = cachedPose_.size() != bones.size() + 1;
    cachedPose_.resize(bones.size() + 1);
    auto record = [&](size_t i, uint64_t v) {
        changed = changed || cachedPose_[i] != v;
        cachedPose_[i] = v;
    };
    record(0, transform()->poseVersion());
    for (size_t i = 0; i < bones.size(); ++i) record(i + 1, bones[i] ? bones[i]->poseVersion() : 0);
    return changed;
}

void SkinnedMeshRenderer::BindCurrentPose() {
    if (!sharedMesh) return;
    const Matrix4 objectToWorld = transform()->localToWorldMatrix();
    sharedMesh->bindPoses.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        sharedMesh->bindPoses[i] =
            bones[i] ? bones[i]->worldToLocalMatrix() * objectToWorld : Matrix4(1.0f);
    cachedPose_.clear();
    cachedMesh_ = nullptr;
}

void SkinnedMeshRenderer::Skin() const {
    const Mesh* m = sharedMesh.get();
    const bool poseChanged = PoseChanged();
    if (!poseChanged && m == cachedMesh_ && m && m->version() == cachedMeshVersion_) return;
    cachedMesh_ = m;
    cachedMeshVersion_ = m ? m->version() : 0;
    positions_.clear();
    normals_.clear();
    if (!m || m->vertices.empty()) {
        bounds_ = PointBounds(transform()->position());
        return;
    }
    Matrix4 objectToWorld;
    std::vector<Matrix4> boneMatrices;
    BoneMatrices(boneMatrices, objectToWorld);
    positions_.resize(m->vertices.size());
    normals_.resize(m->vertices.size());
    Vector3 lo(0.0f), hi(0.0f);
    for (size_t v = 0; v < m->vertices.size(); ++v) {
        const int b = v < m->boneIndices.size() ? m->boneIndices[v] : -1;
        const Matrix4& mat = (b >= 0 && static_cast<size_t>(b) < boneMatrices.size())
                                 ? boneMatrices[b]
                                 : objectToWorld;
        const Vector3 p = Vector3(mat * Vector4(m->vertices[v], 1.0f));
        positions_[v] = p;
        const Vector3 n = v < m->normals.size() ? m->normals[v] : Vector3(0, 1, 0);
        normals_[v] = V3::Normalized(Vector3(mat * Vector4(n, 0.0f)));
        if (v == 0) lo = hi = p;
        lo = glm::min(lo, p), hi = glm::max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void SkinnedMeshRenderer::BoneMatrices(std::vector<Matrix4>& out, Matrix4& objectToWorld) const {
    // One matrix per bone: bone world pose times its bind pose (identity bind when missing).
    objectToWorld = transform()->localToWorldMatrix();
    out.assign(bones.size(), objectToWorld);
    const Mesh* m = sharedMesh.get();
    for (size_t i = 0; i < bones.size(); ++i) {
        if (!bones[i]) continue;
        const Matrix4 bind = m && i < m->bindPoses.size() ? m->bindPoses[i] : Matrix4(1.0f);
        out[i] = bones[i]->localToWorldMatrix() * bind;
    }
}

Bounds SkinnedMeshRenderer::bounds() const {
    Skin();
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
