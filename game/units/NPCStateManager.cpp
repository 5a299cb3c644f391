/*
 * Drives a unit by calling, once per tick, the NPCBehaviour method that its kind's table holds for
 * the current State. InitializeNPC must run first, because it binds NPC_Main, and StartNPC and
 * Step return quietly without it. StartBattle then picks the opening state and sets isStarted, and
 * from there Step dispatches through the cached table while behaviours and the landing rest change
 * State. The two death methods clear isStarted and remove the unit's components, some at once and
 * some after a delay, leaving the object itself.
 */
#include "game/units/NPCStateManager.h"

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStatHandOver.h"
#include "game/units/NPCWeapon.h"
#include "game/units/PlaneParking.h"

namespace game {

namespace {

// Size of every table and upper bound for the index in Step. The entries are positional, so a
// change to the order of NPCStates must be repeated in each table. A table with too few entries
// still compiles: std::array fills the rest with null, and those states then do nothing.
constexpr int kStateCount = 9;
using Table = std::array<StateBehaviour, kStateCount>;
using B = NPCBehaviour;

// Indexed by NPCStates: Idle, Search, Chase, Strafe, Attack, Dead, Retreat, FlyUp, FlyDown.
constexpr Table kFSMMelee = {&B::Idle, &B::Search, &B::Chase, &B::Strafe, &B::Attack,
                             &B::Dead, nullptr,    nullptr,   nullptr};
// Differs from the melee table only in the Attack slot; ships use it too.
constexpr Table kFSMRanged = {&B::Idle, &B::Search, &B::Chase, &B::Strafe, &B::AttackRanged,
                              &B::Dead, nullptr,    nullptr,   nullptr};
// No Strafe entry: a cavalry unit put into that state does nothing until something else changes
// State.
constexpr Table kFSMCavalry = {&B::Idle,
                               &B::Search,
                               &B::ChaseCavalry,
                               nullptr,
                               &B::AttackCavalry,
                               &B::Dead,
                               &B::RetreatForwardCavalry,
                               nullptr,
                               nullptr};
constexpr Table kFSMAir = {&B::Idle,    &B::SearchAir,      &B::ChaseAir, &B::Strafe, &B::AttackAir,
                           &B::DeadAir, &B::RetreatForward, &B::Fly,      nullptr};
// The one table with a FlyDown entry; its Retreat slot differs from kFSMAir as well, so the tier
// decides how a plane retreats and whether it can come down.
constexpr Table kFSMAirFlyAndDown = {&B::Idle,
                                     &B::SearchAir,
                                     &B::ChaseAir,
                                     &B::Strafe,
                                     &B::AttackAir,
                                     &B::DeadAir,
                                     &B::RetreatForwardGoesDown,
                                     &B::Fly,
                                     &B::FlyDown};
// Searches, chases and attacks with the same methods as a ranged ground unit, but takes off
// through Fly and dies through DeadAir.
constexpr Table kFSMAirWithStaticFire = {&B::Idle,   &B::Search,       &B::Chase,
                                         &B::Strafe, &B::AttackRanged, &B::DeadAir,
                                         nullptr,    &B::Fly,          nullptr};
constexpr Table kFSMCars = {&B::Idle, &B::Search,          &B::ChaseCars, nullptr, &B::AttackCars,
                            &B::Dead, &B::RetreatBackward, nullptr,       nullptr};

}  // namespace

// The tables have static storage, so the returned pointer may be kept indefinitely. The tier
// matters for AirWithContinueFire only.
const StateBehaviour* StateTableFor(NPCTypes type, AirForceTier tier) {
    switch (type) {
        case NPCTypes::Melee:
            return kFSMMelee.data();
        case NPCTypes::Ranged:
        case NPCTypes::Ships:
            return kFSMRanged.data();
        case NPCTypes::Cavalry:
            return kFSMCavalry.data();
        case NPCTypes::AirWithContinueFire:
            if (tier == AirForceTier::StayInAir) return kFSMAir.data();
            if (tier == AirForceTier::PatrolingAttack) return kFSMAirFlyAndDown.data();
            return nullptr;
        case NPCTypes::AirWithStaticFire:
            return kFSMAirWithStaticFire.data();
        case NPCTypes::Cars:
            return kFSMCars.data();
    }
    // Reached only by a value that matches no case above; Step treats the null like a kind without
    // a table.
    return nullptr;
}

void NPCStateManager::InitializeNPC() {
    engine::GameObject* go = gameObject();
    if (!go) return;
    // The stat hand-over first, whatever order the template's components start in.
    std::vector<NPCStatHandOver*> handOvers;
    go->GetComponents<NPCStatHandOver>(handOvers);
    for (NPCStatHandOver* h : handOvers) h->ApplyHandOver();

    NPC_Main = go->GetComponent<NPCBehaviour>();
    if (!NPC_Main) {
        engine::Debug::LogError("Unit template \"" + go->name +
                                "\" has a state machine but no NPCBehaviour; it cannot fight.");
        return;
    }
    // Needs the team that the hand-over may just have set, so it cannot move above the
    // ApplyHandOver loop.
    NPCAttributes();
    NPC_Main->InitializeNPCBehaviour();
    // The machine stays stopped until the battle starts.
}

void NPCStateManager::NPCAttributes() {
    NPCBehaviour* unit = NPC_Main.Get();
    if (!unit || !gameObject()) return;
    // Every team value other than TeamA ends up on the TeamB layer.
    gameObject()->SetLayer(unit->Team == NPCTeams::TeamA ? engine::Layers::kTeamA
                                                         : engine::Layers::kTeamB);
}

void NPCStateManager::StartBattle() {
    StartNPC();
    // Runs even when StartNPC left the machine stopped, for example for an air unit of tier None.
    if (NPCBehaviour* unit = NPC_Main.Get()) SetBoxColliderEnabled(unit->boxCol, false);
}

const StateBehaviour* NPCStateManager::TableFor(const engine::Ref<NPCBehaviourType>& kind,
                                                const NPCBehaviourType& type) {
    // Compared as handles, without resolving: equal bytes name the same kind component.
    static_assert(std::is_trivially_copyable_v<engine::Ref<NPCBehaviourType>>);
    // A null table is remembered too, since the handle is stored whatever the lookup returned. A
    // Type or Tier changed inside the same component goes unnoticed here until StartNPC empties
    // the handle.
    if (std::memcmp(&tableKind_, &kind, sizeof(kind)) != 0) {
        table_ = StateTableFor(type.Type, type.Tier);
        tableKind_ = kind;
    }
    return table_;
}

void NPCStateManager::StartNPC() {
    NPCBehaviour* unit = NPC_Main.Get();
    NPCBehaviourType* type = unit ? unit->NPC_BehaviourType.Get() : nullptr;
    // A start reads the kind afresh (a sunk ship's planes restart with their new tier).
    tableKind_.Reset();
    // Leaves State and isStarted as they were.
    if (!type) return;
    switch (type->Type) {
        case NPCTypes::Melee:
            State = NPCStates::Idle;
            if (type->Era == NPCEra::Giant && unit->NPC_Anim)
                unit->NPC_Anim->ChangeSpeed(type->GiantAnimationSpeed);
            isStarted = true;
            break;
        case NPCTypes::Ranged:
        case NPCTypes::Cavalry:
        case NPCTypes::Cars:
            State = NPCStates::Idle;
            isStarted = true;
            break;
        case NPCTypes::AirWithContinueFire:
            // A plane already in the air keeps its current state on a restart instead of taking
            // off again.
            if (!type->InAir) State = NPCStates::FlyUp;
            // With tier None the state may become FlyUp, yet isStarted is not set, so Step acts on
            // the unit only once State is Dead.
            if (type->Tier == AirForceTier::PatrolingAttack ||
                type->Tier == AirForceTier::StayInAir)
                isStarted = true;
            break;
        case NPCTypes::AirWithStaticFire:
            State = NPCStates::FlyUp;
            isStarted = true;
            break;
        case NPCTypes::Ships: {
            std::vector<engine::Ref<NPCBehaviour>> planes;
            for (PlaneParking* spot : gameObject()->GetComponentsInChildren<PlaneParking>(false))
                planes.push_back(spot->PlaneToParkBehaviour);
            // Kept on the ship so that NPCDead can reach the planes when it sinks. Entries may be
            // empty, which is why that loop tests each one.
            unit->PlaneStoppingPoint = std::move(planes);
            State = NPCStates::Idle;
            isStarted = true;
            break;
        }
    }
}

void NPCStateManager::RestThenFlyUp(float restSeconds) {
    // Cancels a rest still pending, so two calls cannot lead to two take-offs.
    StopAllRoutines();
    StartRoutine(AgainMovePlane(restSeconds));
}

engine::Routine NPCStateManager::AgainMovePlane(float restSeconds) {
    co_await engine::WaitForSeconds(restSeconds);
    // Overwrites whatever state is current when the rest ends.
    ChangeNPCState(NPCStates::FlyUp);
}

void NPCStateManager::Step() {
    NPCBehaviour* unit = NPC_Main.Get();
    if (!unit) return;
    NPCBehaviourType* type = unit->NPC_BehaviourType.Get();
    if (!type) return;
    if (!isStarted) {
        // A never-started air unit still runs its death tick (see the header).
        if (State == NPCStates::Dead && type->Type == NPCTypes::AirWithContinueFire &&
            type->Tier == AirForceTier::None)
            unit->DeadAir();
        return;
    }
    const StateBehaviour* table = TableFor(unit->NPC_BehaviourType, *type);
    const int s = static_cast<int>(State);
    if (!table || s < 0 || s >= kStateCount) return;
    // Example: a ranged unit in Attack has index 4 and runs AttackRanged. The behaviour may change
    // State or take the unit apart, so nothing after this call touches the unit.
    if (StateBehaviour behaviour = table[s]) (unit->*behaviour)();
}

void NPCStateManager::NPCDead(NPCStateManager* state, NPCBehaviour* unit, NPCMovement* mover,
                              NPCAnimator* anim, NPCWeapon* weapon, NPCBehaviourType* type,
                              NPCEvents* events) {
    // Ship check: its planes stay airborne from now on.
    if (type && unit && type->Type == NPCTypes::Ships) {
        // A copy, so the loop does not depend on the ship's list staying unchanged during the
        // calls. It must come before the unit is destroyed, because the list belongs to it.
        const auto planes = unit->PlaneStoppingPoint;
        for (const auto& plane : planes)
            if (plane) plane->ChangeRetreatType();
    }
    // Take the unit apart; the body stays for its presentation.
    engine::Destroy(unit);
    engine::Destroy(mover);
    engine::Destroy(anim, kGroundAnimatorDelay);
    engine::Destroy(weapon);
    engine::Destroy(type, kLateComponentDelay);
    engine::Destroy(events);
    NPCStateManager* machine = state ? state : this;
    // The machine outlives this call by kLateComponentDelay (2 seconds); clearing the flag keeps
    // Step from running the table meanwhile.
    machine->isStarted = false;
    engine::Destroy(machine, kLateComponentDelay);
    if (engine::GameObject* go = machine->gameObject()) {
        DestroyNavigationOf(*go);
        DestroyBoxColliderOf(*go, kLateComponentDelay);
        go->name += "(DEAD)";
    }
}

// Unlike NPCDead it has no ship check, removes the animator after 2 seconds instead of 5, and
// takes the capsule collider rather than navigation and box collider.
void NPCStateManager::NPCDeadAirPlaneDragon(NPCStateManager* state, NPCBehaviour* unit,
                                            NPCMovement* mover, NPCAnimator* anim,
                                            NPCWeapon* weapon, NPCBehaviourType* type,
                                            NPCEvents* events) {
    engine::Destroy(unit);
    engine::Destroy(mover);
    engine::Destroy(anim, kAirAnimatorDelay);
    engine::Destroy(weapon);
    engine::Destroy(type, kLateComponentDelay);
    engine::Destroy(events);
    NPCStateManager* machine = state ? state : this;
    // A pending rest would otherwise replace Dead with FlyUp while the machine waits for its
    // delayed removal.
    machine->StopAllRoutines();
    machine->isStarted = false;
    engine::Destroy(machine, kLateComponentDelay);
    if (engine::GameObject* go = machine->gameObject()) {
        // The agent and obstacle stay: the mover switched the agent off already.
        DestroyCapsuleColliderOf(*go);
        go->name += "(DEAD)";
    }
}

}  // namespace game
