/*
 * Draws a beam by copying its two end points into a line renderer.
 */
#include "game/units/rayshoot.h"

#include "engine/render/LineRenderer.h"

namespace game {

void rayshoot::DrawRay() {
    engine::LineRenderer* line = Trail.Get();
    if (!line) return;
    // A line with more points keeps the rest unchanged.
    if (line->positionCount() < 2) line->SetPositionCount(2);
    line->SetPosition(0, StartPoint);
    line->SetPosition(1, AimPoint);
}

}  // namespace game
