#include "game/vehicles/FlightHeight.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCStateManager.h"

namespace game {

void FlightHeight::OnStart() {
    engine::GameObject* go = gameObject();
    agent_ = go->GetComponent<engine::NavMeshAgent>();
    kind_ = go->GetComponent<NPCBehaviourType>();
    machine_ = go->GetComponent<NPCStateManager>();
    height_ = kind_ && kind_->InAir ? Cruise : Landed;
    // Over the crowd below, not in it.
    if (engine::NavMeshAgent* agent = agent_.Get()) agent->SetCrowdLayer(kAirCrowdLayer);
    // Parked on a carrier: the carrier moves it until it takes off.
    if (go->transform()->parent())
        if (engine::NavMeshAgent* agent = agent_.Get()) agent->SetEnabled(false);
}

float FlightHeight::Airborne() const {
    if (Strike < 0.0f) return Cruise;
    const NPCStateManager* machine = machine_.Get();
    if (!machine || !machine->isStarted) return Cruise;
    switch (machine->State) {
        case NPCStates::Strafe:
        case NPCStates::Attack:
        case NPCStates::Retreat:
            return Strike;
        default:
            return Cruise;
    }
}

void FlightHeight::OnUpdate() {
    const NPCBehaviourType* kind = kind_.Get();
    engine::NavMeshAgent* agent = agent_.Get();
    if (!kind || !agent) return;  // dead: the crash takes over
    if (kind->InAir && transform()->parent()) transform()->SetParent(nullptr, true);
    const float goal = kind->InAir ? Airborne() : Landed;
    const float step = ClimbRate * engine::Time::deltaTime;
    const float next =
        height_ < goal ? std::min(goal, height_ + step) : std::max(goal, height_ - step);
    if (next == height_ && applied_) return;
    const float rise = next - height_;
    height_ = next;
    applied_ = true;
    const bool carried = agent->isActiveAndEnabled() && agent->isOnNavMesh();
    agent->SetBaseOffset(height_);
    // Standing (hovering while it shoots, resting, taking off from a pad) its agent is off and
    // moves nothing: the aircraft climbs or sinks by itself, and the agent takes over at the same
    // height when it moves again.
    if (!carried) {
        engine::Vector3 p = transform()->position();
        p.y += rise;
        transform()->SetPosition(p);
    }
}

}  // namespace game
