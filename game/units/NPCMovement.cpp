#include "game/units/NPCMovement.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/UnitLinks.h"

namespace game {

void NPCMovement::Init() {
    engine::GameObject* go = gameObject();
    if (!go) return;
    FindNavigation(*go, agent, obstacle);
    behaviour = go->GetComponent<NPCBehaviour>();
    SetObstacleEnabled(obstacle, false);
    path_ = CreateNavPath();
}

void NPCMovement::StartMovement(engine::Transform* Target) {
    if (!Target) return;
    target = Target;
    CanMove = true;
    // Obstacle off before the agent goes on, so the agent is never placed inside its own hole.
    SetObstacleEnabled(obstacle, false);
    SetAgentEnabled(agent, true);
}

void NPCMovement::StopMovement() {
    CanMove = false;
    SetObstacleEnabled(obstacle, true);
    SetAgentEnabled(agent, false);
}

void NPCMovement::MoverDead() {
    SetObstacleEnabled(obstacle, true);
    SetAgentEnabled(agent, false);
}

void NPCMovement::FixedUpdateMe() {
    // CanMove first: most registered units stand, and the flag is on this component already.
    if (!CanMove) return;
    const engine::Transform* goal = target.Get();
    if (!goal) return;
    const NPCBehaviour* unit = behaviour.Get();
    // Measured to the attack target, so a unit heading for a marker uses its last attack distance.
    const float distance = unit ? unit->distanceToTarget : 0.0f;
    SteerAgent(agent, MoveSpeed, distance > 1.0f, path_.get(), goal->position());
    if (CanDebug)
        engine::Debug::Log(std::string(AgentPathStatusName(agent)) + "  " +
                           std::to_string(GetInstanceID()));
}

bool NPCMovement::MayStepOnWorker() const {
    if (CanDebug) return false;
    if (!CanMove || !target) return true;  // a step that does nothing
    const engine::NavMeshAgent* a = agent.Get();
    return !a || a->Placed();
}

}  // namespace game
