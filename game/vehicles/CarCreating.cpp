/*
 * Puts wheel colliders on a car's wheel objects on request, and separately refreshes the body's
 * centre of mass in each physics step. The two share no state, so neither has to run first.
 */
#include "game/vehicles/CarCreating.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace game {

void CarCreating::CreateWheelColliders() {
    struct Wheel {
        engine::Ref<engine::Transform>& object;
        engine::Ref<engine::WheelCollider>& collider;
        const char* name;
    };
    // Each row refers to the car's own fields, so storing into w.collider below fills the member
    // although the table is const.
    const Wheel wheels[] = {
        {LeftFrontWheel, LeftFrontWheelCollider, "LeftFrontWheel"},
        {RightFrontWheel, RightFrontWheelCollider, "RightFrontWheel"},
        {LeftRearWheel, LeftRearWheelCollider, "LeftRearWheel"},
        {RightRearWheel, RightRearWheelCollider, "RightRearWheel"},
    };
    for (const Wheel& w : wheels) {
        engine::Transform* object = w.object.Get();
        if (!object) {
            engine::Debug::LogError("Car \"" + (gameObject() ? gameObject()->name : std::string()) +
                                    "\" has no " + w.name + "; that wheel gets no collider.");
            continue;
        }
        auto* collider = object->gameObject()->AddComponent<engine::WheelCollider>();
        collider->SetRadius(WheelRadius);
        collider->SetSuspensionDistance(SuspensionDistance);
        w.collider = collider;
    }
}

void CarCreating::OnFixedUpdate() {
    engine::Rigidbody* body = rb.Get();
    const engine::Transform* marker = com.Get();
    if (!body || !marker) return;
    // The marker's position is in world space while the body takes a local point; converting it
    // keeps the centre fixed to the car however it turns.
    body->SetCenterOfMass(transform()->InverseTransformPoint(marker->position()));
}

}  // namespace game
