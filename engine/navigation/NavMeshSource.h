// NavMeshSource: marks static level geometry for the navigation bake. Walkable sources (the ground)
// become mesh where their slope allows; NotWalkable sources (rocks, walls, buildings) cut holes,
// their tops included. Geometry, in order of preference: `mesh`, else the box when `useBox`, else
// the MeshCollider or BoxCollider on the same object. Changes take effect at the next
// NavMesh::Bake.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMesh.h"

namespace engine {

enum class NavMeshArea { Walkable, NotWalkable };

class NavMeshSource final : public Behaviour {
public:
    NavMeshArea area = NavMeshArea::Walkable;
    std::shared_ptr<const PhysicsMesh> mesh;  // local frame of the object
    bool useBox = false;
    Vector3 boxCenter{0.0f};  // local
    Vector3 boxSize{1.0f};    // local, full size

    // World-space triangles of this source, appended (3 vertices per triangle). False with nothing
    // appended when the source has no geometry.
    bool AppendTriangles(std::vector<Vector3>& out) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
