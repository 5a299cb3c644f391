/*
 * Checks triangle index data before it is given to the physics library, and generates flat grids
 * whose neighbouring cells share vertices.
 */
#include "engine/physics/PhysicsMesh.h"

#include <algorithm>

namespace engine {

bool PhysicsMesh::Validate(const char** why) const {
    const char* reason = nullptr;
    if (Indices.size() % 3 != 0)
        reason = "index count is not a multiple of 3";
    else if (std::any_of(Indices.begin(), Indices.end(),
                         [&](uint32_t i) { return i >= Vertices.size(); }))
        reason = "an index is past the last vertex";
    // Written on success too, so a valid mesh sets the caller's pointer to null.
    if (why) *why = reason;
    return reason == nullptr;
}

std::shared_ptr<PhysicsMesh> PhysicsMesh::Plane(float sizeX, float sizeZ, int cellsX, int cellsZ) {
    auto m = std::make_shared<PhysicsMesh>();
    // At least one cell each way, since the vertex loop divides by these counts.
    cellsX = std::max(1, cellsX);
    cellsZ = std::max(1, cellsZ);
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x)
            m->Vertices.emplace_back(-sizeX * 0.5f + sizeX * x / cellsX, 0.0f,
                                     -sizeZ * 0.5f + sizeZ * z / cellsZ);
    // A row has one vertex more than it has cells. With cellsX = 2 the row is 3, and the cell at x
    // = 1, z = 0 gives triangles 1, 4, 2 and 2, 4, 5.
    const uint32_t row = static_cast<uint32_t>(cellsX + 1);
    for (int z = 0; z < cellsZ; ++z) {
        for (int x = 0; x < cellsX; ++x) {
            const uint32_t i = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x);
            // Counter-clockwise seen from above.
            m->Indices.insert(m->Indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
        }
    }
    return m;
}

}  // namespace engine
