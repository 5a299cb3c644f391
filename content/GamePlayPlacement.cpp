// The gameplay scene's placement screen: the controller, the roster and the specification panel
// over the battle manager's grids, with the level table of cash and unit limits from the levels
// file.
#include "content/CharacterIcons.h"
#include "content/GamePlayScene.h"
#include "content/PlacementUi.h"
#include "engine/core/Layers.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/NPCManager.h"

namespace game {

namespace {
// Units stand where the level layout puts the enemy's: two units above their cell.
const engine::Vector3 kUnitAboveCell{0.0f, 2.0f, 0.0f};
}  // namespace

void BuildGamePlayPlacement(GamePlayScene& scene) {
    // The roster's icons are drawn once per process, before its first fill reads them.
    static bool iconsDrawn = false;
    if (!iconsDrawn) {
        RegisterCharacterIcons();
        iconsDrawn = true;
    }
    PlacementUiDesc desc;
    engine::GameObject* hud = scene.Manager ? scene.Manager->HudSystem.Get() : nullptr;
    desc.Parent = hud                    ? hud->transform()
                  : scene.PlacementPanel ? scene.PlacementPanel->transform()
                                         : nullptr;
    desc.Manager = scene.Manager;
    if (scene.Data)
        for (const LevelRecord& level : scene.Data->Levels) {
            desc.LevelCash.push_back(level.Cash);
            desc.LevelSpawnNumber.push_back(level.UnitLimit);
        }
    const int gridLayer = engine::LayerMask::NameToLayer("Grid");
    if (gridLayer >= 0) desc.CellMask = engine::LayerMask::Bit(gridLayer);
    desc.UnitOffset = kUnitAboveCell;
    BuildPlacementUi(desc);
}

}  // namespace game
