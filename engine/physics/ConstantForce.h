// ConstantForce: pushes the Rigidbody on its object every physics step while it is enabled (a
// falling ragdoll's extra push, a sinking wreck). Without a Rigidbody it does nothing (logged
// once).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ConstantForce final : public Behaviour {
public:
    Vector3 force{0.0f};           // world axes, newtons (mass * units/s^2)
    Vector3 relativeForce{0.0f};   // the object's local axes
    Vector3 torque{0.0f};          // world axes
    Vector3 relativeTorque{0.0f};  // local axes

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool warned_ = false;
};

}  // namespace engine
