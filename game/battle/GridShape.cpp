// ShapeOf apart from the grid generator: the level loader and checker count cells without
// building any.
#include "game/battle/PlacementGrid.h"

#include <string>

namespace game {

namespace {

// Counts the steps of a strict float loop exactly as the generator runs it.
int StepsBelow(float bound, float step) {
    int n = 0;
    for (float v = 0.0f; v < bound && n <= kMaxGridCells; v += step) ++n;
    return n;
}

}  // namespace

GridShape ShapeOf(const GridSettings& s, std::string* problem) {
    if (problem) problem->clear();
    const float boundX = s.Rows * s.CellOffset;
    const float boundZ = s.Columns * s.CellOffset;
    if (!(boundX > 0.0f)) return {};
    if (!(s.CellOffset > 0.0f)) {
        if (problem) *problem = "CellOffset must be above 0 (rows would never end)";
        return {};
    }
    GridShape shape;
    shape.RowCount = StepsBelow(boundX, s.CellOffset);
    if (boundZ > 0.0f) {
        if (!(s.CellOffsetZ > 0.0f)) {
            if (problem) *problem = "CellOffsetZ must be above 0 (columns would never end)";
            return {};
        }
        shape.ColumnsPerRow = StepsBelow(boundZ, s.CellOffsetZ);
    }
    if (static_cast<long long>(shape.RowCount) * shape.ColumnsPerRow > kMaxGridCells) {
        if (problem)
            *problem = "the grid would hold more than " + std::to_string(kMaxGridCells) + " cells";
        return {};
    }
    return shape;
}

}  // namespace game
