// Static triangle-mesh collider (the ground, scenery). It never moves with a body: on an object
// under a dynamic Rigidbody it is logged and stays static. Changing the mesh rebuilds the shape
// (a bounding-volume tree, about 1 ms per 10,000 triangles).
#pragma once

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsMesh.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    const std::shared_ptr<const PhysicsMesh>& mesh() const { return mesh_; }
    // An empty or malformed mesh is logged; the collider then has no shape.
    void SetMesh(std::shared_ptr<const PhysicsMesh> mesh);

    detail::ColliderShape Shape() const override;

private:
    std::shared_ptr<const PhysicsMesh> mesh_;
};

}  // namespace engine
