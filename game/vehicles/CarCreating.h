// CarCreating: the physics set-up of a car. CreateWheelColliders() gives each of the four wheel
// objects a wheel collider (suspension ray) and keeps them; every physics step the car's rigid body
// takes its centre of mass from the `com` marker, so a designer moves the marker (low and between
// the axles keeps a car on its wheels) and the body follows, also while the model changes.
//
// A wheel object that is missing is reported once, naming the car, and skipped.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace game {

class CarCreating : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Transform> com;  // marks the centre of mass

    engine::Ref<engine::Transform> LeftFrontWheel, RightFrontWheel, LeftRearWheel, RightRearWheel;
    engine::Ref<engine::WheelCollider> LeftFrontWheelCollider, RightFrontWheelCollider,
        LeftRearWheelCollider, RightRearWheelCollider;

    // Suspension of the colliders made by CreateWheelColliders.
    float WheelRadius = 0.5f;         // world units [> 0]
    float SuspensionDistance = 0.3f;  // world units [>= 0]

    void CreateWheelColliders();
    void OnFixedUpdate() override;
};

}  // namespace game
