// SkinnedMeshRenderer: draws a mesh whose vertices follow bones (rigid skin: one bone per vertex,
// see Mesh.h). Its world bounds come from the mesh and the current pose of its bones, headless
// too: the game sizes attack ranges and blood splats from them. Without bones (or for vertices
// without a bone) the mesh follows the renderer's own object.
// Cost: bounds and skinning touch every vertex once per call (a primitive-built soldier has a few
// hundred); the result is cached until a bone or the object moves.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::SkinnedMesh; }
    Bounds bounds() const override;

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;  // index = Mesh::boneIndices value
    Ref<Transform> rootBone;            // informational; bounds always follow the bones
    // Binds the mesh to the bones' current pose (fills Mesh::bindPoses so that the mesh as built
    // in this renderer's object space stays put at the current pose).
    void BindCurrentPose();

    // World-space positions and normals of the mesh at the current pose (valid until the next pose
    // change; do not store).
    const std::vector<Vector3>& SkinnedPositions() const;
    const std::vector<Vector3>& SkinnedNormals() const;
    // Matrix of each bone (bone world pose x bind pose; the object's matrix for a missing bone) and
    // the object's own matrix, for vertices without a bone.
    void BoneMatrices(std::vector<Matrix4>& bones, Matrix4& objectToWorld) const;

private:
    // What a cached result was computed from: the pose versions of the object, then of each bone
    // (0 = missing), and the mesh with its version.
    struct CacheKey {
        std::vector<uint64_t> Pose;
        const Mesh* MeshSeen = nullptr;
        uint64_t MeshVersion = 0;
    };
    // True (and `key` brought up to date) when the pose or the mesh changed since `key` was made.
    bool Stale(CacheKey& key) const;
    void Skin() const;
    // Bounds keep no skinned copy of the mesh: headless, thousands of units need only their size.
    mutable Bounds bounds_;
    mutable CacheKey boundsKey_;
    mutable std::vector<Vector3> positions_;
    mutable std::vector<Vector3> normals_;
    mutable CacheKey skinKey_;
};

}  // namespace engine
