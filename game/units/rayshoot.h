// rayshoot: turns a projectile template into an instant beam. The weapon sets the two end points
// and calls DrawRay; the damage is dealt by the weapon at once and the beam goes back to the pool
// half a second later (NPCWeapon.h).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class LineRenderer;
}

namespace game {

class rayshoot : public engine::Behaviour {
public:
    engine::Ref<engine::LineRenderer> Trail;
    engine::Vector3 StartPoint{0.0f};
    engine::Vector3 AimPoint{0.0f};

    // Point 0 of `Trail` at StartPoint, point 1 at AimPoint. Without a trail it draws nothing.
    void DrawRay();
};

}  // namespace game
