// NPCStateManager: a unit's state machine. It holds one NPCStates value and, once started, runs
// one step per rendered frame: the state table of the unit's kind (and air tier) names the
// NPCBehaviour method for the current state. Behaviours change the state with ChangeNPCState; the
// new state's behaviour runs from the next tick. No entry or exit actions.
//
// First activation and the stat hand-over: initialisation reads the stats that placement or the
// level layout hands over. Rather than rely on the order in which the engine starts the
// components of one object, this component's first activation first calls ApplyHandOver() of
// every NPCStatHandOver component on the unit object (in component order), then initialises. The
// hand-over is therefore always complete before initialisation, whatever order the template's
// components were added in.
//
// A never-started air unit (kind AirWithContinueFire, tier None) never ticks a living state. When
// damage takes it to 0 health and sets `Dead`, its machine still runs that one death tick (the air
// death, as for every air unit) on the next frame, although it is not started: otherwise it would
// stay registered and targetable at 0 health forever, enemies would keep attacking a wreck, and
// its team could never lose its last unit, so the battle could never end.
//
// The table is chosen from the kind's Type and Tier when the machine starts (StartBattle) or, for a
// machine set running by hand, at its first tick, and kept while the kind component stays the
// same: the kind is fixed while the unit lives, and its one change at run time (the planes of a
// sunk ship stay in the air, ChangeRetreatType) restarts the machine. Re-reading the kind every
// tick would cost a cache miss per unit per frame.
//
// Cost: one member call per started unit per frame.
#pragma once

#include "engine/core/Component.h"
#include "game/units/NPCEnums.h"

namespace game {

class NPCBehaviour;
class NPCMovement;
class NPCAnimator;
class NPCWeapon;
class NPCBehaviourType;
class NPCEvents;

using StateBehaviour = void (NPCBehaviour::*)();

class NPCStateManager : public engine::Behaviour {
public:
    NPCStates State = NPCStates::Idle;
    engine::Ref<NPCBehaviour> NPC_Main;
    bool isStarted = false;  // the step does nothing while clear

    // First activation: stat hand-over, then the unit's initialisation.
    void InitializeNPC();
    // Puts the unit object on its team's layer (10 for TeamA, 11 otherwise).
    void NPCAttributes();

    // Battle start (also the restart of a sunk ship's planes).
    void StartBattle();
    void ChangeNPCState(NPCStates state) { State = state; }
    void PauseResumeStateMachine(bool running) { isStarted = running; }

    // A plane has touched down: `restSeconds` of game time later its state becomes FlyUp. Calling
    // it again restarts the rest. The rest is this machine's only routine, so Resting() is true
    // exactly while one is pending, and StopAllRoutines() (a sunk ship's plane) cancels it.
    void RestThenFlyUp(float restSeconds);
    bool Resting() const { return RunningRoutineCount() > 0; }

    // One tick: the current state's behaviour from the unit's table. OnUpdate calls it.
    void Step();

    // Death bookkeeping: takes the dying unit's components apart and stops the machine.
    void NPCDead(NPCStateManager* state, NPCBehaviour* unit, NPCMovement* mover, NPCAnimator* anim,
                 NPCWeapon* weapon, NPCBehaviourType* type, NPCEvents* events);
    void NPCDeadAirPlaneDragon(NPCStateManager* state, NPCBehaviour* unit, NPCMovement* mover,
                               NPCAnimator* anim, NPCWeapon* weapon, NPCBehaviourType* type,
                               NPCEvents* events);

    void OnStart() override { InitializeNPC(); }
    void OnUpdate() override { Step(); }

    // Seconds after which the parts of a dead unit go (the body stays for its presentation).
    static constexpr float kGroundAnimatorDelay = 5.0f;
    static constexpr float kAirAnimatorDelay = 2.0f;
    static constexpr float kLateComponentDelay = 2.0f;

private:
    void StartNPC();
    // The table for the kind `kind` names (`type` = kind.Get()), chosen once (see the header).
    const StateBehaviour* TableFor(const engine::Ref<NPCBehaviourType>& kind,
                                   const NPCBehaviourType& type);

    const StateBehaviour* table_ = nullptr;
    // The handle of the kind `table_` was chosen for (a handle names one object for good, whatever
    // reuses its memory later); empty: none chosen.
    engine::Ref<NPCBehaviourType> tableKind_;
    engine::Routine AgainMovePlane(float restSeconds);
};

// The table of a kind and tier, indexed by NPCStates; nullptr when that kind has no table (a kind
// outside NPCTypes, or AirWithContinueFire with tier None). A null entry means the state does
// nothing for that kind.
const StateBehaviour* StateTableFor(NPCTypes type, AirForceTier tier);

}  // namespace game
