// Mesh: triangles with normals and texture coordinates, kept on the CPU (bounds and skinning are
// computed from it headless) and uploaded by the GPU backend on first draw and after each change.
// Procedural primitives have the usual sizes: cube 1 x 1 x 1, sphere diameter 1, capsule and
// cylinder diameter 1 and height 2 (along Y), cone base diameter 1 and height 1 (apex up), plane
// 10 x 10 facing +Y, quad 1 x 1 facing -Z. Front faces wind clockwise seen from outside.
//
// Skinning is rigid: each vertex follows one bone (our characters are built from primitive parts,
// each part riding one bone), which keeps pose bounds exact and skinning one matrix per vertex.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/BoundsUtil.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

class Mesh;

// One piece of a combined mesh: `mesh` placed by `transform`, riding bone `bone` (-1 = none).
struct MeshPart {
    std::shared_ptr<Mesh> mesh;
    Matrix4 transform{1.0f};
    int bone = -1;
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);  // copies the data (not lowDetail); a new GPU identity
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;   // same count as vertices (RecalculateNormals fills them)
    std::vector<Vector2> uv;        // same count as vertices or empty
    std::vector<uint32_t> indices;  // triangles, 3 per face
    // Optional rigid skin: bone of each vertex (index into the renderer's bones), and the bind pose
    // (bone's world-to-local at bind time, as mesh space) of each bone.
    std::vector<int> boneIndices;
    std::vector<Matrix4> bindPoses;

    // Optional coarser version drawn when the mesh covers only a few pixels (the shared round
    // primitives have one: about a quarter of the triangles). Bounds never use it.
    std::shared_ptr<Mesh> lowDetail;

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    void RecalculateNormals();  // flat per face, averaged over shared vertices
    // Call after editing the arrays: recomputes bounds and tells the GPU copy to refresh.
    void MarkChanged();
    size_t triangleCount() const { return indices.size() / 3; }

    // Rigid pieces of a skinned mesh: one sub-mesh per bone (bone -1 = vertices without a bone),
    // built on first use and after changes. Empty when some triangle spans two bones; such a mesh
    // is skinned on the CPU instead. The renderer draws each piece instanced, like any mesh.
    struct BonePart {
        int bone;
        std::shared_ptr<Mesh> mesh;
    };
    const std::vector<BonePart>& RigidBoneParts() const;

    // Shared instance of a primitive (do not edit it; Create() gives an own copy).
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type);
    static std::shared_ptr<Mesh> Create(PrimitiveType type);
    static std::shared_ptr<Mesh> CreateWithDetail(PrimitiveType type, bool lowDetail);
    // Merges parts into one mesh (bone indices kept when given).
    static std::shared_ptr<Mesh> Combine(const std::vector<MeshPart>& parts);

    uint64_t gpuId() const { return gpuId_; }
    uint64_t version() const { return version_; }

private:
    Bounds bounds_;
    mutable std::vector<BonePart> boneParts_;
    mutable uint64_t bonePartsVersion_ = 0;
    uint64_t gpuId_;
    uint64_t version_ = 1;
};

const char* PrimitiveTypeName(PrimitiveType type);

}  // namespace engine
