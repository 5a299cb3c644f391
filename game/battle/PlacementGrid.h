// The placement grids: rows of square cells copied from a cell template under a grid parent, in a
// checkerboard of two materials. Both the layout component and the battle manager generate grids
// with the same rules, each from its own settings, so the rules live here once.
//
// Rows step along the parent's local x axis by CellOffset, columns along its local z axis by
// CellOffsetZ. Both loops run on single-precision sums with strict bounds, and the column bound is
// Columns x CellOffset (not CellOffsetZ): with unequal offsets the column count is the number of
// CellOffsetZ steps that stay below Columns x CellOffset. A cell's child index is
// row x columnsPerRow + column; layout entries address cells by that index.
#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace engine {
class Material;
}

namespace game {

struct GridSettings {
    float Rows = 0.0f;         // rows of cells (see the loop rule above)
    float Columns = 0.0f;      // columns of cells
    float CellOffset = 2.0f;   // world units between rows; also the factor of both loop bounds
    float CellOffsetZ = 2.0f;  // world units between columns
};

// Cells per row and rows that the settings make; both 0 for settings that make no cell, including
// settings whose loops would never end (a non-positive step under a positive bound) or that would
// make more than kMaxGridCells cells.
struct GridShape {
    int RowCount = 0;
    int ColumnsPerRow = 0;
    int Cells() const { return RowCount * ColumnsPerRow; }
};
inline constexpr int kMaxGridCells = 10000;

// The shape, and in `problem` why settings make no grid when they would loop forever or are too
// big ("" when the shape is what the settings ask for, an empty grid included).
GridShape ShapeOf(const GridSettings& settings, std::string* problem = nullptr);

// Fills `parentObj` with the cells of `settings` (copies of `cell` with the parent's tag and
// layer, at local (x, 0, z), checkerboard of m1/m2 with row 0, column 0 taking m2). With
// `deactivate` every cell is left inactive. Returns the number of cells made; settings that would
// loop forever are logged (with `owner` naming the component) and make none.
int GenerateGridCells(const GridSettings& settings, const engine::Template& cell,
                      engine::GameObject* parentObj, const std::shared_ptr<engine::Material>& m1,
                      const std::shared_ptr<engine::Material>& m2, bool deactivate,
                      const std::string& owner);

}  // namespace game
