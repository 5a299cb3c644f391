// Triangle mesh data for static mesh colliders and navigation sources: vertices in the object's
// local frame, three indices per triangle. Shared by pointer, so one ground mesh can serve both.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PhysicsMesh {
    std::vector<Vector3> Vertices;
    std::vector<uint32_t> Indices;  // 3 per triangle, each < Vertices.size()

    int TriangleCount() const { return static_cast<int>(Indices.size() / 3); }
    // False (with the reason in `why`) for an index out of range or a count not divisible by 3.
    bool Validate(const char** why = nullptr) const;

    // A flat rectangle of `sizeX` by `sizeZ` centred on the origin at height 0, facing up, split
    // into `cellsX` by `cellsZ` quads (grounds and tests).
    static std::shared_ptr<PhysicsMesh> Plane(float sizeX, float sizeZ, int cellsX = 1,
                                              int cellsZ = 1);
};

}  // namespace engine
