#include "game/vehicles/RotatingScript.h"

#include "engine/core/Transform.h"

namespace game {

void RotatingScript::OnStart() {
    _currentRotation = transform()->eulerAngles();
}

void RotatingScript::OnUpdate() {
    const engine::Vector3 axis{xRotation, yRotation, zRotation};
    // A zero axis has no direction to turn about.
    if (engine::V3::SqrMagnitude(axis) < 1e-12f) return;
    transform()->Rotate(axis, SpeedRotation, engine::Space::Self);
}

}  // namespace game
