/*
 * Turns the velocity of a vehicle's agent into start and stop calls for its wheels. OnStart sets
 * the spin rate once; OnUpdate then only switches the rotators.
 */
#include "game/vehicles/WheelDriveSignal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/units/NPCMovement.h"
#include "game/vehicles/ObjectRotator.h"
#include "game/vehicles/WheelRotater.h"

namespace game {

void WheelDriveSignal::OnStart() {
    agent_ = gameObject()->GetComponent<engine::NavMeshAgent>();
    wheels_ = gameObject()->GetComponentInChildren<WheelRotater>(true);
    WheelRotater* wheels = wheels_.Get();
    if (!wheels) return;
    const NPCMovement* mover = gameObject()->GetComponent<NPCMovement>();
    if (mover && WheelRadius > 0.0f) {
        // Rolling turns speed / radius radians per second: 5 units/s on a radius of 0.5 gives 10,
        // about 573 degrees/s.
        const float spin = mover->MoveSpeed / WheelRadius * engine::Mathf::Rad2Deg;
        for (const auto& wheel : wheels->Wheel)
            if (ObjectRotator* r = wheel.Get()) r->RotarSpeed = spin;
    }
    // OnUpdate acts only on a change and driving_ starts false, so the wheels have to be stopped
    // here to match it.
    wheels->EndMovement();
}

void WheelDriveSignal::OnUpdate() {
    WheelRotater* wheels = wheels_.Get();
    if (!wheels) return;
    const engine::NavMeshAgent* agent = agent_.Get();
    bool driving = false;
    if (agent && agent->isActiveAndEnabled()) {
        const engine::Vector3 v = agent->velocity();
        // Vertical speed is left out, so climbing or sinking alone does not count as driving.
        driving = v.x * v.x + v.z * v.z > MinSpeed * MinSpeed;
    }
    if (driving == driving_) return;
    driving_ = driving;
    if (driving)
        wheels->StartMovement();
    else
        wheels->EndMovement();
}

}  // namespace game
