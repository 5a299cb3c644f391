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

void SetAgentSpeed(const AgentLink& agent, float speed) {
    // Movers hand over their speed every physics step, nearly always the one the agent has; the
    // agent's every other setting reaches the crowd when it changes, so pushing the same speed
    // again would only copy the crowd's parameters onto themselves.
    engine::NavMeshAgent* a = agent.Get();
    if (a && a->speed() != speed) a->SetSpeed(speed);
}

bool AgentPathComplete(const AgentLink& agent) {
    const engine::NavMeshAgent* a = agent.Get();
    return a && a->pathStatus() == engine::NavMeshPathStatus::PathComplete;
}

bool RepathAgent(const AgentLink& agent, engine::NavMeshPath& path, const engine::Vector3& target) {
    engine::NavMeshAgent* a = agent.Get();
    if (!a || !a->CalculatePath(target, path)) return false;
    return a->SetPath(path);
}

void SetAgentDestination(const AgentLink& agent, const engine::Vector3& target) {
    if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(target);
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
