// Axis-aligned box in world space (centre and full size), as returned by collider bounds.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 Center{0.0f};
    Vector3 Size{0.0f};  // full size on each axis [>= 0]

    Vector3 Extents() const { return Size * 0.5f; }
    Vector3 Min() const { return Center - Size * 0.5f; }
    Vector3 Max() const { return Center + Size * 0.5f; }
    bool Contains(const Vector3& p) const {
        const Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y &&
               p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
        return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z &&
               b0.z <= a1.z;
    }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
        return {(lo + hi) * 0.5f, hi - lo};
    }
};

}  // namespace engine
