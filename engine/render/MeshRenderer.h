// MeshRenderer: draws the MeshFilter's mesh of its object with its material, lit by the scene's
// directional and ambient light. Opaque meshes are drawn instanced: every renderer that shares a
// mesh and a texture costs one instance record, not one draw call. An object with a TextMesh and
// no MeshFilter shows that text with this renderer's material colour (see TextMesh.h).
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace engine {

class Mesh;
class MeshFilter;

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }

    RendererKind kind() const override { return RendererKind::Mesh; }
    // The mesh's box under the object's world matrix; a point at the object without a mesh.
    Bounds bounds() const override;
    // The mesh drawn: sharedMesh when set, else the MeshFilter's, or nullptr.
    const Mesh* mesh() const;

    // A mesh of the renderer's own, drawn in place of a MeshFilter's: a part that shows a fixed,
    // shared mesh needs no filter component (an army's coloured parts are most of its objects).
    std::shared_ptr<Mesh> sharedMesh;

private:
    mutable Ref<MeshFilter> filter_;  // found once, looked up again only when it went away
};

}  // namespace engine
