// NPCMovement: walks (drives, flies) a unit over the navigation mesh toward a movement target with
// the unit's navigation agent, and swaps the agent for a navigation obstacle while the unit
// stands, so that standing units are obstacles moving units route around. The obstacle always
// goes off before the agent goes on.
//
// The movement step is not part of the unit's tick: the battle manager calls FixedUpdateMe every
// physics step for every registered unit while the battle runs, on the workers for every mover
// that MayStepOnWorker: such a step reads the mover, its unit, its goal's position and the mesh,
// and writes only the mover's own agent (see engine::NavMeshAgent::Placed) and path; no goal moves
// before the navigation step that follows. So the steps may run in any order, on any number of
// threads, with the result of running them one after another.
//
// Cost: while the current path is complete and the unit is more than 1 unit from its attack
// target, a full path is computed every physics step, into one path object reused for the unit's
// whole life (no allocation per step once warm).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshPath;
}  // namespace engine

namespace game {

class NPCBehaviour;

class NPCMovement : public engine::Behaviour {
public:
    // Field order: what a moving unit's physics step reads comes first, together (the path
    // object's pointer too, just after them).
    float MoveSpeed = 100.0f;  // units/s given to the agent every moving physics step [>= 0]
    bool CanMove = false;
    bool CanDebug = false;  // log the path status every moving physics step

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<NPCBehaviour> behaviour;
    engine::Ref<engine::Transform> target;  // attack target, retreat marker or landing point

    void Init();
    // An empty target changes nothing: the mover keeps its previous target and state.
    void StartMovement(engine::Transform* Target);
    void StopMovement();
    // Death: obstacle on, agent off; CanMove is left as it is.
    void MoverDead();
    void FixedUpdateMe();
    // False when the step must run on the main thread: it logs (CanDebug, or an agent that is not
    // on the mesh and warns).
    bool MayStepOnWorker() const;

    const engine::NavMeshPath* path() const { return path_.get(); }

private:
    std::shared_ptr<engine::NavMeshPath> path_;

public:
    engine::Ref<engine::NavMeshObstacle> obstacle;
};

}  // namespace game
