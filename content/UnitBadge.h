// The badge every unit template wears: a small world-space panel above the unit with its upgrade
// number on a background in the unit's colours (the unit fills in number and colours when it first
// becomes active), turned to face the main camera.
#pragma once

namespace engine {
class Transform;
}

namespace game {

class HUDCanvas;

// Adds the badge under `unit` at `height` world units above its root.
HUDCanvas* AddUnitBadge(engine::Transform& unit, float height);

}  // namespace game
