// Box helpers for renderers. The Bounds type itself is the one physics uses (engine/physics/
// Bounds.h: centre and full size), so game code compares collider and renderer boxes directly.
#pragma once

#include <cmath>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

inline Bounds PointBounds(const Vector3& p) {
    return Bounds{p, Vector3(0.0f)};
}

inline void Encapsulate(Bounds& b, const Vector3& p) {
    b = Bounds::FromMinMax(glm::min(b.Min(), p), glm::max(b.Max(), p));
}

// The box that holds `b` after `m`: Arvo's method, |M3| * extents, no corner loop.
inline Bounds TransformBounds(const Bounds& b, const Matrix4& m) {
    const Vector3 e = b.Extents();
    Vector3 out(0.0f);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[row] += std::abs(m[col][row]) * e[col];
    return Bounds{Vector3(m * Vector4(b.Center, 1.0f)), out * 2.0f};
}

}  // namespace engine
