// Frustum: the six planes of a camera's view-projection matrix (Gribb & Hartmann), normals
// pointing inside, with the box and sphere tests the render system culls by. Engine-internal.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

enum class FrustumSide { Outside, Crosses, Inside };

struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4& viewProjection) {
        const Matrix4 t = glm::transpose(viewProjection);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // Unit normals, so that a plane's value at a point is a distance (sphere tests).
        for (Vector4& p : planes) {
            const float len = glm::length(Vector3(p));
            if (len > 0.0f) p /= len;
        }
    }

    bool Touches(const Bounds& b) const { return Classify(b) != FrustumSide::Outside; }

    // Where a box lies: wholly outside one plane, wholly inside all six, or across.
    FrustumSide Classify(const Bounds& b) const {
        const Vector3 e = b.Extents();
        bool inside = true;
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            const float r = glm::dot(glm::abs(n), e);
            const float d = glm::dot(n, b.Center) + p.w;
            if (d < -r) return FrustumSide::Outside;
            if (d < r) inside = false;
        }
        return inside ? FrustumSide::Inside : FrustumSide::Crosses;
    }

    bool TouchesSphere(const Vector3& centre, float radius) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

}  // namespace engine
