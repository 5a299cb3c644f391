// ObjectRotator: spins an object about one of its local axes at RotarSpeed degrees per second
// (wheels, rotors, radar dishes), keeping the other two angles it started with. The angle wraps
// with the sign of the spin, so it stays strictly between -360 and 360 and never drifts far from
// zero however long the battle runs.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class ObjectRotator : public engine::Behaviour {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    Axis RotateAxis = Axis::X;
    float RotarSpeed = 0.0f;  // degrees/s; negative spins backwards

    float rotateDegree = 0.0f;             // runtime: current angle
    engine::Vector3 OriginalRotate{0.0f};  // runtime: local Euler angles at first activation

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace game
