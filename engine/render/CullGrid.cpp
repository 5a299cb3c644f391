/*
 * Bins spheres by the x and z of their centres into a grid laid out afresh for each query, then
 * answers which of them touch a frustum. Clear drops the old set, Add collects the new one, and
 * Visible sorts it and tests cell boxes before single spheres. The working arrays are members, so
 * their storage carries over from one query to the next.
 */
#include "engine/render/CullGrid.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Frustum.h"

namespace engine {

namespace {
constexpr int kMaxCellsPerSide = 128;
}

void CullGrid::Clear(float cellSize) {
    // Zero, negative and NaN sizes fall back to 12, which keeps the divisor in Visible above zero.
    cellSize_ = cellSize > 0.0f ? cellSize : 12.0f;
    items_.clear();
}

void CullGrid::Add(const Vector3& centre, float radius, uint32_t id) {
    // A centre that is not a number (a body flung out of the world) is nowhere to be seen.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) return;
    // An infinite or NaN radius counts as zero, so it cannot spoil the box of its cell.
    items_.push_back(Item{centre, std::isfinite(radius) ? std::max(radius, 0.0f) : 0.0f, id});
}

void CullGrid::Visible(const Frustum& frustum, std::vector<uint32_t>& out) {
    out.clear();
    cellsTested_ = spheresTested_ = 0;
    if (items_.empty()) return;

    // Lay the grid over the spheres' centres; a field wider than the cell limit gets wider cells.
    Vector2 lo(items_[0].centre.x, items_[0].centre.z), hi = lo;
    for (const Item& it : items_) {
        lo = glm::min(lo, Vector2(it.centre.x, it.centre.z));
        hi = glm::max(hi, Vector2(it.centre.x, it.centre.z));
    }
    const Vector2 span = hi - lo;
    // With 12-unit cells, a field 3000 by 600 gets cells of 3000 / 128 = 23.4 units, and so 128 by
    // 26 of them.
    const float size = std::max({cellSize_, span.x / kMaxCellsPerSide, span.y / kMaxCellsPerSide});
    const int nx = std::clamp(static_cast<int>(span.x / size) + 1, 1, kMaxCellsPerSide);
    const int nz = std::clamp(static_cast<int>(span.y / size) + 1, 1, kMaxCellsPerSide);
    auto cellIndex = [&](const Vector3& c) {
        // A centre on the far edge can divide out to nx itself; the clamp puts it in the last
        // cell, whose box still reaches that edge.
        const int x = std::clamp(static_cast<int>((c.x - lo.x) / size), 0, nx - 1);
        const int z = std::clamp(static_cast<int>((c.z - lo.y) / size), 0, nz - 1);
        return static_cast<uint32_t>(z * nx + x);
    };

    // Counting sort into cells, keeping each cell's height range and largest sphere.
    cells_.assign(static_cast<size_t>(nx) * nz, Cell{});
    cellOf_.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        const uint32_t c = cellIndex(it.centre);
        cellOf_[i] = c;
        Cell& cell = cells_[c];
        if (cell.count == 0) {
            cell.minY = cell.maxY = it.centre.y;
            cell.maxRadius = it.radius;
        } else {
            cell.minY = std::min(cell.minY, it.centre.y);
            cell.maxY = std::max(cell.maxY, it.centre.y);
            cell.maxRadius = std::max(cell.maxRadius, it.radius);
        }
        ++cell.count;
    }
    // Counts of 2, 0, 3 turn into starts of 0, 2, 2. The count returns to zero because the next
    // pass uses it as the write position within the cell, counting it up again.
    uint32_t running = 0;
    for (Cell& cell : cells_) {
        cell.first = running;
        running += cell.count;
        cell.count = 0;
    }
    sorted_.resize(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
        Cell& cell = cells_[cellOf_[i]];
        sorted_[cell.first + cell.count++] = items_[i];
    }

    for (size_t c = 0; c < cells_.size(); ++c) {
        const Cell& cell = cells_[c];
        if (cell.count == 0) continue;
        ++cellsTested_;
        const float x0 = lo.x + static_cast<float>(c % nx) * size;
        const float z0 = lo.y + static_cast<float>(c / nx) * size;
        const float r = cell.maxRadius;
        // Spheres are binned by centre and may stick out of their cell, so the box grows by the
        // largest radius; otherwise a sphere reaching into view could be dropped with its cell.
        const Vector3 boxLo(x0 - r, cell.minY - r, z0 - r);
        const Vector3 boxHi(x0 + size + r, cell.maxY + r, z0 + size + r);
        const FrustumSide side = frustum.Classify(Bounds::FromMinMax(boxLo, boxHi));
        if (side == FrustumSide::Outside) continue;
        const Item* first = sorted_.data() + cell.first;
        if (side == FrustumSide::Inside) {
            for (uint32_t i = 0; i < cell.count; ++i) out.push_back(first[i].id);
            continue;
        }
        for (uint32_t i = 0; i < cell.count; ++i) {
            ++spheresTested_;
            if (frustum.TouchesSphere(first[i].centre, first[i].radius)) out.push_back(first[i].id);
        }
    }
}

}  // namespace engine
