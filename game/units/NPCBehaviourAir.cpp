// Behaviours of aircraft (take-off, landing, air chase, one strike per pass, retreats ahead or to
// the landing point) and of cars (charge, strike while the retreat timer runs, back off).
#include "game/battle/NPCWeapon.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"

namespace game {

namespace {
constexpr float kTick = 0.1f;
constexpr float kLandingTolerance = 0.2f;
}  // namespace

void NPCBehaviour::Fly() {
    NPCBehaviourType* type = NPC_BehaviourType.Get();
    moveUptime += kTick;
    if (NPC_Mover) {
        NPC_Mover->MoveSpeed = speed;
        // At battle start there is no target yet; the mover then keeps what it had.
        NPC_Mover->StartMovement(TargetAI_T.Get());
    }
    if (!type) return;
    type->InAir = true;
    if (moveUptime >= type->moveUpTime) {
        moveUptime = 0.0f;
        SetState(NPCStates::Idle);
    }
}

void NPCBehaviour::FlyDown() {
    // After the retreat cleared the target this changes nothing: the plane keeps heading for its
    // landing point until the pad's trigger takes over.
    if (NPC_Mover) NPC_Mover->StartMovement(TargetAI_T.Get());
    if (NPC_BehaviourType) NPC_BehaviourType->InAir = false;
}

void NPCBehaviour::ChaseAir() {
    Approach({speed, NPC_Anim ? &NPC_Anim->ChaseState : nullptr, StrafeRange, NPCStates::Strafe,
              false, false});
}

void NPCBehaviour::AttackAir() {
    if (!AttackPrologue()) return;
    WindUp(false, false);
    if (AttackTime >= AttackDelay) {
        AttackTime = 0.0f;
        if (NPC_Weapon) NPC_Weapon->FireWeapon();
        PlayStrikeClip(false);
        SetState(NPCStates::Retreat);
    }
}

void NPCBehaviour::RetreatAway(float zOffset) {
    RefreshAttackersList();
    NPCAttackers.clear();
    CurrentAttackers = 0;
    NPCBehaviourType* type = NPC_BehaviourType.Get();
    if (!type) return;
    type->cooldown += kTick;
    if (!type->RetreatPoint) {
        engine::Transform* marker = CreateRetreatMarker(zOffset);
        if (marker) marker->SetParent(nullptr, true);
        type->RetreatPoint = marker;
        if (NPC_Anim) NPC_Anim->UpdateAnimator(NPC_Anim->ChaseState);
        if (NPC_Mover) NPC_Mover->StartMovement(marker);
    }
    if (type->cooldown >= type->retreatCoolDown) EndRetreat();
}

void NPCBehaviour::RetreatForward() {
    RetreatAway(NPC_BehaviourType ? NPC_BehaviourType->RetreatPointOffset : 0.0f);
}

void NPCBehaviour::RetreatBackward() {
    RetreatAway(NPC_BehaviourType ? -NPC_BehaviourType->RetreatPointOffset : 0.0f);
}

void NPCBehaviour::RetreatForwardGoesDown() {
    RefreshAttackersList();
    NPCAttackers.clear();
    CurrentAttackers = 0;
    NPCBehaviourType* type = NPC_BehaviourType.Get();
    if (!type) return;
    engine::Transform* landing = type->LandingPoint.Get();
    if (NPC_Anim) NPC_Anim->UpdateAnimator(NPC_Anim->ChaseState);
    if (NPC_Mover) NPC_Mover->StartMovement(landing);
    if (!landing || !Self) return;
    // Signed differences per axis, not a distance: a plane already past the point in +x and +z
    // passes at once. Height is not compared.
    const engine::Vector3 l = landing->position();
    const engine::Vector3 p = Self->position();
    if (l.x - p.x < kLandingTolerance && l.z - p.z < kLandingTolerance)
        SetState(NPCStates::FlyDown);
}

void NPCBehaviour::StrafeAir() {
    Approach({strafespeed, NPC_Anim ? &NPC_Anim->StrafeState : nullptr, AttackRange,
              NPCStates::Attack, false, false});
}

void NPCBehaviour::ChaseCars() {
    Approach({speed, NPC_Anim ? &NPC_Anim->ChaseState : nullptr, AttackRange, NPCStates::Attack,
              false, false});
}

void NPCBehaviour::AttackCars() {
    if (!AttackPrologue(true)) return;
    WindUp(false, false);
    if (AttackTime >= AttackDelay) {
        AttackTime = 0.0f;
        if (NPC_Weapon) NPC_Weapon->FireWeapon();
        PlayStrikeClip(false);
    }
    if (retreatdelaycounter >= retreatdelay) {
        retreatdelaycounter = 0.0f;
        SetState(NPCStates::Retreat);
    }
}

void NPCBehaviour::ChangeRetreatType() {
    if (NPC_BehaviourType) NPC_BehaviourType->Tier = AirForceTier::StayInAir;
    if (NPCStateManager* machine = NPC_State.Get()) {
        machine->StopAllRoutines();
        machine->StartBattle();
    }
}

}  // namespace game
