/*
 * Turns one bake source into world-space triangles and keeps it registered with the NavMesh while
 * enabled. AppendTriangles takes the first geometry it finds, moves it through the object's matrix
 * and adds it behind whatever the caller's list already holds.
 */
#include "engine/navigation/NavMeshSource.h"

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace engine {

namespace {
void AppendBox(const Matrix4& m, const Vector3& c, const Vector3& size, std::vector<Vector3>& out) {
    const Vector3 h = size * 0.5f;
    Vector3 p[8];
    // Bit 0 of i picks the x side, bit 1 y and bit 2 z: corner 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local =
            c + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        p[i] = Vector3(m * Vector4(local, 1.0f));
    }
    // Two triangles per face, wound outward.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces)
        out.insert(out.end(), {p[f[0]], p[f[1]], p[f[2]], p[f[0]], p[f[2]], p[f[3]]});
}
}  // namespace

bool NavMeshSource::AppendTriangles(std::vector<Vector3>& out) const {
    const Matrix4 m = transform()->localToWorldMatrix();
    std::shared_ptr<const PhysicsMesh> geometry = mesh;
    if (!geometry && !useBox) {
        if (auto* mc = GetComponent<MeshCollider>()) geometry = mc->mesh();
    }
    if (geometry) {
        // Checked before the loop, which uses Indices to reach into Vertices; a mesh that fails
        // ends the call with nothing appended, without trying a box instead.
        if (!geometry->Validate()) return false;
        for (uint32_t i : geometry->Indices)
            out.push_back(Vector3(m * Vector4(geometry->Vertices[i], 1.0f)));
        return !geometry->Indices.empty();
    }
    if (useBox) {
        AppendBox(m, boxCenter, boxSize, out);
        return true;
    }
    if (auto* bc = GetComponent<BoxCollider>()) {
        AppendBox(m, bc->center(), bc->size(), out);
        return true;
    }
    return false;
}

void NavMeshSource::OnEnable() {
    NavMesh::Current().AddSource(this);
}

void NavMeshSource::OnDisable() {
    if (NavMesh* m = NavMesh::Find()) m->RemoveSource(this);
}

}  // namespace engine
