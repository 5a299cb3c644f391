/*
 * Fills a grid parent with checkerboard cells. ShapeOf first turns the float settings into whole
 * row and column counts, and the loops then run on those counts while float sums supply the
 * positions. Settings or templates that cannot produce cells end the call with 0 before anything
 * is created.
 */
#include "game/battle/PlacementGrid.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace game {

int GenerateGridCells(const GridSettings& s, const engine::Template& cell,
                      engine::GameObject* parentObj, const std::shared_ptr<engine::Material>& m1,
                      const std::shared_ptr<engine::Material>& m2, bool deactivate,
                      const std::string& owner) {
    if (!parentObj) return 0;
    std::string problem;
    const GridShape shape = ShapeOf(s, &problem);
    if (!problem.empty()) {
        engine::Debug::LogError(owner + ": grid settings make no grid under \"" + parentObj->name +
                                "\": " + problem + ".");
        return 0;
    }
    // An empty grid is a valid request, so it returns without a log, unlike the settings rejected
    // above.
    if (shape.Cells() == 0) return 0;
    if (!cell) {
        engine::Debug::LogError(owner + ": no cell template; the grid under \"" + parentObj->name +
                                "\" stays empty.");
        return 0;
    }
    engine::Transform* parent = parentObj->transform();
    const engine::Quaternion rotation = parent->rotation();
    int made = 0;
    // The same float sums as ShapeOf, so the cells match the counted shape one for one.
    float x = 0.0f;
    for (int r = 0; r < shape.RowCount; ++r, x += s.CellOffset) {
        float z = 0.0f;
        for (int c = 0; c < shape.ColumnsPerRow; ++c, z += s.CellOffsetZ) {
            engine::GameObject* go = engine::Instantiate(cell, engine::Vector3(0.0f), rotation);
            // A failed copy ends the whole fill; cells made so far stay under the parent and are
            // counted in the result.
            if (!go) return made;
            go->tag = parentObj->tag;
            if (auto* renderer = go->GetComponent<engine::MeshRenderer>())
                renderer->SetSharedMaterial((r + c) % 2 == 1 ? m1 : m2);
            go->transform()->SetParent(parent, true);
            // Set after parenting, so the offsets are relative to the parent. With both offsets 2,
            // row 1, column 2 lands at (2, 0, 4) and takes m1, since 3 is odd.
            go->transform()->SetLocalPosition({x, 0.0f, z});
            go->SetLayer(parentObj->layer());
            if (deactivate) go->SetActive(false);
            ++made;
        }
    }
    return made;
}

}  // namespace game
