// CameraFrameBuilder: what one camera sees, as the backend's lists (CameraFrame). The render
// system keeps one and reuses its scratch lists for every camera of every frame, so a warm frame
// allocates nothing here.
//
// A build is a pipeline: the view (matrices, light, atmosphere), the draw groups (culled whole on
// a grid, far ones as one instance of their far model, near ones posed and listed part by part),
// every other renderer by its own box, then the opaque batches (one instanced command per mesh,
// texture and light flags) and the blended list (far to near). Each renderer kind has a collector
// of its own; they all end in AddOpaque or AddBlended.
//
// Cost: about 1 us per visible mesh renderer (bounds, cull, one 80-byte instance record), and a
// root matrix and a grid entry per draw group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/Bounds.h"
#include "engine/render/CullGrid.h"
#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/TextMesh.h"

namespace engine {

class Camera;
class Renderer;
class MeshRenderer;
class SkinnedMeshRenderer;
class SpriteRenderer;
class LineRenderer;

class ParticleSystem;
class DrawGroup;
class Material;

class CameraFrameBuilder {
public:
    void Build(const Camera& camera, CameraFrame& out);

    // Keys of one instanced opaque draw.
    struct BatchKey {
        const Mesh* mesh;
        const Texture* texture;
        Vector2 texScale;
        bool lit, castShadows, receiveShadows;
        bool operator==(const BatchKey&) const = default;
    };

private:
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const;
    };
    // A batch key's slot in this build's key list; `pass` tells whether it is from this build.
    // The map is not cleared between frames (that would free and rebuild a node per key).
    struct BatchSlot {
        size_t index = 0;
        uint64_t pass = 0;
    };
    struct BlendItem {
        float distance;
        int sortingOrder;
        DrawCommand cmd;            // dynamic: first/count index blendVertices_
        uint32_t added = 0;         // position in the list: ties keep their order
        InstanceRecord instance{};  // instanced: its one record, placed when the list is drawn
        uint32_t group = 0;         // at scale: its draw group (see kExactBlendItems)
    };

    void BeginView(const Camera& camera);
    void CollectGroups();
    void Collect(Renderer& r);
    void CollectMesh(MeshRenderer& r, const Material& mat);
    // False when the skin bends (its vertices go through the CPU instead).
    bool CollectRigidSkin(SkinnedMeshRenderer& r, const Material& mat);
    // The collectors of what is culled by its renderer's own box: false when there was nothing
    // to list (no sprite, no particles, text too far or too small to read).
    bool CollectCpuSkin(const SkinnedMeshRenderer& r, const Material& mat, const Bounds& b);
    bool CollectSprite(const SpriteRenderer& r, const Material& mat, const Bounds& b);
    bool CollectLine(const LineRenderer& r, const Material& mat, const Bounds& b);
    bool CollectText(const TextMesh& r);
    bool CollectParticles(const ParticleSystem& r, const Material& mat, const Bounds& b);
    void EmitOpaque();
    void EmitBlended();

    void AddOpaque(const BatchKey& key, const InstanceRecord& rec);
    void AddBlended(float distance, int sortingOrder, const DrawCommand& cmd);
    void Seen(Renderer& r);
    // Pixels across `b` on screen.
    float ProjectedPixels(const Bounds& b) const;

    // This build's view.
    const Camera* cam_ = nullptr;
    CameraFrame* f_ = nullptr;
    Frustum frustum_{Matrix4(1.0f)};
    float pixelsPerUnit_ = 1.0f;  // at distance 1 (perspective) or everywhere (orthographic)
    Vector3 camPos_{0.0f}, camRight_{1, 0, 0}, camUp_{0, 1, 0}, camBack_{0, 0, 1};
    int frame_ = 0;
    size_t lastBatch_ = SIZE_MAX;  // neighbouring renderers usually share a batch: tried first

    // Scratch lists, reused across cameras and frames.
    std::unordered_map<BatchKey, BatchSlot, BatchKeyHash> batchIndex_;
    uint64_t batchPass_ = 0;
    std::vector<BatchKey> keys_;
    std::vector<std::vector<InstanceRecord>> batches_;
    std::vector<BlendItem> blend_;
    std::vector<DrawCommand> blendGroups_;  // one per draw group at scale
    std::vector<DynamicVertex> blendVertices_;
    std::vector<WorldGlyph> glyphs_;
    std::vector<Matrix4> boneMatrices_;
    CullGrid groupGrid_;
    std::vector<uint32_t> seenGroups_;
    std::vector<Matrix4> groupRoots_;  // root matrix of each listed group, by its index
};

}  // namespace engine
