// What a unit hands its badge on first activation: the upgrade number, the background sprite and
// the two colours, then a refresh. The badge component (the `HUDCanvas` below a unit) implements
// this; a unit without one below it skips its badge set-up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/units/UnitLinks.h"

namespace game {

class UnitBadge : public engine::Behaviour {
public:
    int UpgradeNumberFromBehaviour = 0;
    SpriteRef BGfromSprite;

    virtual void SetBackgroundColour(const engine::Color& colour) = 0;  // its `BG` image
    virtual void SetNumberColour(const engine::Color& colour) = 0;      // its `UpgradeNumber` text
    virtual void UpdateInfo() = 0;
    // Leaves the scene's badge list (the unit is about to be removed).
    virtual void RemovefromList() = 0;
};

}  // namespace game
