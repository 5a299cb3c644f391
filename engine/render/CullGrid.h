// CullGrid: frustum culling of many spheres (one per grouped model: a whole army of units) on a
// uniform grid of square cells over the ground plane, rebuilt every time it is used. The cells'
// boxes are tested first: a cell wholly outside the view drops its spheres untested, one wholly
// inside keeps them untested, and only the spheres of cells the view's edge crosses are tested
// one by one. A battle camera that sees most of a field tests a few hundred cells and the
// spheres along the edges of its view instead of every sphere.
//
// Cost: one counting sort of the spheres into cells (no heap allocation once warm) and about
// 10 ns per sphere kept; cells are at least `cellSize` wide and at most 128 a side.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Frustum;

class CullGrid {
public:
    // Forgets the spheres of the last use. `cellSize` in world units [> 0].
    void Clear(float cellSize = 12.0f);
    // A sphere with the caller's `id` (an index into its own list).
    void Add(const Vector3& centre, float radius, uint32_t id);
    // Ids of the spheres that touch `frustum`, cell by cell (within a cell in the order added).
    void Visible(const Frustum& frustum, std::vector<uint32_t>& out);

    size_t size() const { return items_.size(); }
    // Cells tested by the last Visible, and spheres tested one by one.
    int cellsTested() const { return cellsTested_; }
    int spheresTested() const { return spheresTested_; }

private:
    struct Item {
        Vector3 centre;
        float radius;
        uint32_t id;
    };
    struct Cell {
        uint32_t first = 0, count = 0;
        float minY = 0, maxY = 0, maxRadius = 0;
    };
    float cellSize_ = 12.0f;
    std::vector<Item> items_;
    std::vector<Item> sorted_;
    std::vector<uint32_t> cellOf_;
    std::vector<Cell> cells_;
    int cellsTested_ = 0, spheresTested_ = 0;
};

}  // namespace engine
