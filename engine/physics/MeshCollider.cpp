/*
 * Stores a shared triangle mesh and describes it to the physics world as a shape. SetMesh only
 * reports a bad mesh and stores it anyway; the shape builder repeats the checks and then makes no
 * shape.
 */
#include "engine/physics/MeshCollider.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

void MeshCollider::SetMesh(std::shared_ptr<const PhysicsMesh> mesh) {
    const char* why = nullptr;
    if (mesh && !mesh->Validate(&why)) {
        Debug::LogError(
            "MeshCollider on '" + (gameObject() ? gameObject()->name : std::string("?")) +
            "' got a malformed mesh (" + why + "); it has no shape until given a valid one.");
    } else if (mesh && mesh->TriangleCount() == 0) {
        Debug::LogWarning("MeshCollider on '" +
                          (gameObject() ? gameObject()->name : std::string("?")) +
                          "' got a mesh without triangles; it has no shape.");
    }
    // Stored before ShapeChanged, so that a rebuild which calls Shape reads the new mesh. Null is
    // accepted without a log and takes the shape away.
    mesh_ = std::move(mesh);
    ShapeChanged();
}

detail::ColliderShape MeshCollider::Shape() const {
    detail::ColliderShape d;
    d.kind = detail::ColliderShape::Kind::Mesh;
    d.mesh = mesh_;
    return d;
}

}  // namespace engine
