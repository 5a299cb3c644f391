#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshPath.h"
#include "game/units/UnitLinks.h"

namespace game {

void FindNavigation(engine::GameObject& unit, AgentLink& agent, ObstacleLink& obstacle) {
    agent = unit.GetComponent<engine::NavMeshAgent>();
    obstacle = unit.GetComponent<engine::NavMeshObstacle>();
}

std::shared_ptr<engine::NavMeshPath> CreateNavPath() {
    return std::make_shared<engine::NavMeshPath>();
}

void SetAgentEnabled(const AgentLink& agent, bool enabled) {
    if (engine::NavMeshAgent* a = agent.Get()) a->SetEnabled(enabled);
}

void SetObstacleEnabled(const ObstacleLink& obstacle, bool enabled) {
    if (engine::NavMeshObstacle* o = obstacle.Get()) o->SetEnabled(enabled);
}

void SteerAgent(const AgentLink& agent, float speed, bool mayRepath, engine::NavMeshPath* path,
                const engine::Vector3& target) {
    engine::NavMeshAgent* a = agent.Get();
    if (!a) return;
    // Movers hand over their speed every physics step, nearly always the one the agent has; the
    // agent's every other setting reaches the crowd when it changes, so pushing the same speed
    // again would only copy the crowd's parameters onto themselves.
    if (a->speed() != speed) a->SetSpeed(speed);
    if (a->pathStatus() == engine::NavMeshPathStatus::PathComplete && mayRepath) {
        if (path && a->CalculatePath(target, *path)) a->SetPath(*path);
    } else {
        a->SetDestination(target);
    }
}

const char* AgentPathStatusName(const AgentLink& agent) {
    const engine::NavMeshAgent* a = agent.Get();
    switch (a ? a->pathStatus() : engine::NavMeshPathStatus::PathInvalid) {
        case engine::NavMeshPathStatus::PathComplete:
            return "PathComplete";
        case engine::NavMeshPathStatus::PathPartial:
            return "PathPartial";
        case engine::NavMeshPathStatus::PathInvalid:
            return "PathInvalid";
    }
    return "PathInvalid";
}

void DestroyNavigationOf(engine::GameObject& unit) {
    engine::Destroy(unit.GetComponent<engine::NavMeshAgent>());
    engine::Destroy(unit.GetComponent<engine::NavMeshObstacle>());
}

}  // namespace game
