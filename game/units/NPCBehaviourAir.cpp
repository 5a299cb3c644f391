// Behaviours of aircraft (take-off, landing, air chase, one strike per pass, retreats ahead or to
// the landing point) and of cars (charge, strike while the retreat timer runs, back off).
//
// The landing watch. A patrolling aircraft ends its retreat only over its landing point and its
// landing only on a parking spot's trigger. Without a landing point, or with one it cannot reach,
// or over a spot whose trigger it never touches, it would circle for the rest of the battle, never
// fight again and never let its team lose. Every retreat to land and every landing therefore
// counts game seconds; after kLandingOverdueSeconds the plane gives up, with one warning per unit:
//   - a retreat without a landing point: the plane stays airborne from now on (like the plane of a
//     sunk ship);
//   - a retreat that never gets over its landing point: it starts its landing where it is;
//   - a landing no spot takes: it touches down where it is, rests, and climbs again.
// A pass (strike, fly off, land) takes a few seconds, so the watch never cuts a real one short.
//
// The retreat to land ends once the plane is over its landing point, within kLandingRadius of it
// across the ground (height aside): close enough that the plane meets its spot's trigger as it
// comes down, even when a unit standing by the ship keeps it from the very point. The point moves
// and turns with a ship, and the plane flies after it at full speed.
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCStateManager.h"
#include "game/units/NPCWeapon.h"

namespace game {

namespace {
constexpr float kTick = 0.1f;
constexpr float kLandingRadius = 0.9f;  // world units
constexpr float kLandingOverdueSeconds = 10.0f;
constexpr float kRestWithoutSpotSeconds = 2.0f;  // a parking spot's default rest
}  // namespace

bool NPCBehaviour::LandingOverdue(const char* warning) {
    landingWatch += engine::Time::deltaTime;
    if (landingWatch < kLandingOverdueSeconds) return false;
    landingWatch = 0.0f;
    ++Landings().Fallbacks;
    if (!landingWarned_) {
        landingWarned_ = true;
        engine::Debug::LogWarning("Aircraft \"" + TemplateName() + "\" " + warning);
    }
    return true;
}

NPCBehaviour::LandingCounts& NPCBehaviour::Landings() {
    static LandingCounts counts;
    return counts;
}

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
    NPCStateManager* machine = NPC_State.Get();
    // Resting on a spot is not being stuck.
    if (!machine || machine->Resting()) return;
    if (LandingOverdue("found no parking spot to land on; it lands where it is.")) {
        if (NPC_Anim) NPC_Anim->UpdateAnimator(NPC_Anim->IdleState);
        machine->RestThenFlyUp(kRestWithoutSpotSeconds);
    }
}

void NPCBehaviour::ChaseAir() {
    Approach({speed, &NPCAnimator::ChaseState, StrafeRange, NPCStates::Strafe, false, false});
}

void NPCBehaviour::AttackAir() {
    if (!AttackPrologue()) return;
    WindUp(false, false);
    if (AttackTime >= AttackDelay) {
        AttackTime = 0.0f;
        if (NPC_Weapon) NPC_Weapon->FireWeapon();
        PlayStrikeClip(false);
        landingWatch = 0.0f;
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
        if (NPC_Mover) {
            // Away at full speed: the strafe before the strike left it at half.
            NPC_Mover->MoveSpeed = speed;
            NPC_Mover->StartMovement(marker);
        }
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
    if (NPC_Mover) {
        NPC_Mover->MoveSpeed = speed;  // home at full speed, not at the strafe's half
        NPC_Mover->StartMovement(landing);
    }
    if (!landing) {
        if (LandingOverdue("has no landing point to return to; it stays in the air from now on."))
            ChangeRetreatType();
        return;
    }
    if (!Self) return;
    const engine::Vector3 l = landing->position();
    const engine::Vector3 p = Self->position();
    const float dx = l.x - p.x, dz = l.z - p.z;
    const bool over = dx * dx + dz * dz < kLandingRadius * kLandingRadius;
    if (over || LandingOverdue("cannot reach its landing point; it lands where it is.")) {
        landingWatch = 0.0f;
        SetState(NPCStates::FlyDown);
    }
}

void NPCBehaviour::StrafeAir() {
    Approach(
        {strafespeed, &NPCAnimator::StrafeState, AttackRange, NPCStates::Attack, false, false});
}

void NPCBehaviour::ChaseCars() {
    Approach({speed, &NPCAnimator::ChaseState, AttackRange, NPCStates::Attack, false, false});
}

void NPCBehaviour::AttackCars() {
    if (!AttackPrologue(true)) return;
    WindUp(false, false);
    if (AttackTime >= AttackDelay && !HoldFireForClearShot()) {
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
    landingWatch = 0.0f;
    if (NPC_BehaviourType) NPC_BehaviourType->Tier = AirForceTier::StayInAir;
    if (NPCStateManager* machine = NPC_State.Get()) {
        machine->StopAllRoutines();
        machine->StartBattle();
    }
}

}  // namespace game
