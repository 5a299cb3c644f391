// RotatingScript: turns its object in its own frame about (xRotation, yRotation, zRotation) by
// SpeedRotation degrees every rendered frame. The step is per frame, not per second, so the spin
// follows the frame rate (300 degrees/s at 60 frames/s with the default speed): for scenery and
// rotors whose exact rate does not matter. ObjectRotator spins at a rate in degrees per second.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class RotatingScript : public engine::Behaviour {
public:
    float xRotation = 0.0f, yRotation = 0.0f, zRotation = 0.0f;  // the axis (need not be unit)
    float SpeedRotation = 5.0f;                                  // degrees per frame

    engine::Vector3 _currentRotation{0.0f};  // runtime: Euler angles at first activation

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace game
