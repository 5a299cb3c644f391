#include "game/vehicles/WheelDriveSignal.h"

#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/vehicles/WheelRotater.h"

namespace game {

void WheelDriveSignal::OnStart() {
    agent_ = gameObject()->GetComponent<engine::NavMeshAgent>();
    wheels_ = gameObject()->GetComponentInChildren<WheelRotater>();
    if (WheelRotater* wheels = wheels_.Get()) wheels->EndMovement();
}

void WheelDriveSignal::OnUpdate() {
    WheelRotater* wheels = wheels_.Get();
    if (!wheels) return;
    const engine::NavMeshAgent* agent = agent_.Get();
    bool driving = false;
    if (agent && agent->isActiveAndEnabled()) {
        const engine::Vector3 v = agent->velocity();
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
