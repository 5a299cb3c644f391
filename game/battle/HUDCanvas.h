// HUDCanvas: a unit's badge, a small world-space panel above it showing the unit's upgrade number
// on a tinted background. The unit fills it in on its first activation (number, sprite, the two
// colours, then UpdateInfo); the badge joins the scene's HUDManager list when it first runs and
// leaves it when the unit is removed from the grid.
//
// Cost: nothing per frame; UpdateInfo formats one small number.
#pragma once

#include "engine/core/Component.h"
#include "game/units/UnitBadge.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class HUDCanvas : public UnitBadge {
public:
    engine::Ref<engine::Text> UpgradeNumber;
    engine::Ref<engine::Image> BG;

    void SetBackgroundColour(const engine::Color& colour) override;
    void SetNumberColour(const engine::Color& colour) override;
    // Number in decimal; background picture from BGfromSprite (none: the tinted plain panel).
    void UpdateInfo() override;
    void RemovefromList() override;

    void OnStart() override;
};

}  // namespace game
