/*
 * Picks the mesh to draw and derives the world box from it, falling back to a TextMesh's box, then
 * to a point.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/TextMesh.h"

namespace engine {

const Mesh* MeshRenderer::mesh() const {
    if (sharedMesh) return sharedMesh.get();
    const MeshFilter* f = filter_.Get();
    // While no filter is found the lookup repeats on each call, so one added later is picked up.
    if (!f || f->gameObject() != gameObject()) {
        filter_ = GetComponent<MeshFilter>();
        f = filter_.Get();
    }
    return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    if (const Mesh* m = mesh())
        return TransformBounds(m->bounds(), transform()->localToWorldMatrix());
    if (const TextMesh* t = GetComponent<TextMesh>()) return t->bounds();
    return PointBounds(transform()->position());
}

}  // namespace engine
