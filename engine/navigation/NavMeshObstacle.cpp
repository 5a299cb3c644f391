/*
 * Works out the radius agents keep clear of, and registers the obstacle with the NavMesh on
 * enable, removing it on disable or destroy.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

float NavMeshObstacle::AvoidanceRadius() const {
    const Vector3 s = glm::abs(transform()->lossyScale());
    if (shape == NavMeshObstacleShape::Box) {
        const Vector3 half = glm::abs(size) * s * 0.5f;
        // Half the footprint's diagonal: a 3 x 4 box at scale 1 gives sqrt(1.5² + 2²) = 2.5.
        return std::sqrt(half.x * half.x + half.z * half.z);
    }
    return std::max(std::fabs(radius) * std::max(s.x, s.z), 0.01f);
}

void NavMeshObstacle::OnEnable() {
    NavMesh::Current().AddObstacle(this);
}

void NavMeshObstacle::OnDisable() {
    if (NavMesh* m = NavMesh::Find()) m->RemoveObstacle(this);
}

void NavMeshObstacle::OnDestroy() {
    if (NavMesh* m = NavMesh::Find()) m->RemoveObstacle(this);
}

}  // namespace engine
