// Behaviours of foot soldiers, shooters and riders, the shared idle and strafe, and the attack
// prologue every attack starts with. Each runs once per tick of its state.
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/units/DestroyObject.h"
#include "game/units/NPCMeleeWeaponAttack.h"
#include "game/units/NPCWeapon.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCMovement.h"
#include "game/units/UnitRegistry.h"

namespace game {

namespace {
constexpr float kTick = 0.1f;  // every timer step, in single precision
constexpr float kWindUpRatio = 0.85f;
constexpr float kClearShotSearchSeconds = 1.0f;
}  // namespace

void NPCBehaviour::Idle() {
    if (!IsForMainMenu) {
        TargetAI_T.Reset();
        TargetAI_B.Reset();
    }
    if (NPC_Anim) NPC_Anim->UpdateAnimator(NPC_Anim->IdleState);
    SetState(NPCStates::Idle);
    IdleTime += kTick;
    if (IdleTime >= 0.5f) {
        IdleTime = 0.0f;
        if (IsForMainMenu) {
            if (TargetAI_B) SetState(NPCStates::Attack);
        } else {
            SetState(NPCStates::Search);
        }
    }
}

// The most common tick of all: its shared step is compiled into it.
[[gnu::flatten]] void NPCBehaviour::Chase() {
    Approach({speed, &NPCAnimator::ChaseState, AttackRange, NPCStates::Attack,
              /*idleWhenLost=*/true, /*stopOnArrival=*/true});
}

void NPCBehaviour::ChaseCavalry() {
    // The rider keeps riding through its strike.
    Approach({speed, &NPCAnimator::ChaseState, AttackRange, NPCStates::Attack, false, false});
}

void NPCBehaviour::Strafe() {
    Approach({strafespeed, &NPCAnimator::StrafeState, AttackRange, NPCStates::Attack, false, true});
}

void NPCBehaviour::Approach(const ApproachStep& step) {
    NPCMovement* mover = NPC_Mover.Get();
    if (!TargetAI_B) {
        if (mover) mover->StopMovement();
        if (step.idleWhenLost && NPC_Anim) NPC_Anim->UpdateAnimator(NPC_Anim->IdleState);
        SetState(NPCStates::Search);
        return;
    }
    if (clearShotSearch_ > 0.0f) clearShotSearch_ -= engine::Time::deltaTime;
    if (DistanceToTarget() > step.range || clearShotSearch_ > 0.0f) {
        if (mover) mover->MoveSpeed = step.moveSpeed;
        if (step.animState)
            if (NPCAnimator* anim = NPC_Anim.Get()) anim->UpdateAnimator(anim->*step.animState);
        return;
    }
    if (step.stopOnArrival && mover) mover->StopMovement();
    SetState(step.arrived);
}

bool NPCBehaviour::HoldFireForClearShot() {
    NPCWeapon* weapon = NPC_Weapon.Get();
    if (!weapon || !weapon->LineOfFireBlocked()) return false;
    clearShotSearch_ = kClearShotSearchSeconds;
    if (NPCMovement* mover = NPC_Mover.Get()) mover->StartMovement(TargetAI_T.Get());
    SetState(NPCStates::Chase);
    return true;
}

bool NPCBehaviour::AttackPrologue(bool carTimer) {
    NPCMovement* mover = NPC_Mover.Get();
    if (!TargetAI_T) {
        if (mover) mover->StopMovement();
        SetState(NPCStates::Search);
        return false;
    }
    if (NPCEvents* events = NPC_Events.Get()) events->OnStartAttacking.Invoke();
    // The distance and the turn below read the same two poses (nothing moves in between): each
    // is read once. (The hooks above may change the target, so it is looked up after them.)
    engine::Transform* target = TargetAI_T.Get();
    engine::Transform* self = Self.Get();
    engine::Vector3 targetPosition{0.0f}, selfPosition{0.0f};
    float distance = 0.0f;
    if (target && self) {
        targetPosition = target->position();
        selfPosition = self->position();
        distance = SquaredDistance(targetPosition, selfPosition);
    }
    if (distance > AttackRange) {
        if (mover) mover->StartMovement(target);
        SetState(NPCStates::Chase);
        return false;
    }
    // Still turning: the timer waits until the unit faces its target.
    float facing = 0.0f;
    engine::GameObject* part = NewLookAtTarget.Get();
    if (engine::Transform* pivot = part ? part->transform() : self; pivot && target) {
        if (!self) targetPosition = target->position();  // not read above
        facing = TurnTowards(*pivot, pivot == self ? selfPosition : pivot->position(),
                             targetPosition, lookAtSpeed);
    }
    if (facing <= AttackerAngle) return false;
    // `target` is still what TargetAI_T names: the turn destroys nothing.
    if (!target || !TargetAI_B) {
        if (mover) mover->StopMovement();
        SetState(NPCStates::Search);
        return false;
    }
    AttackTime += kTick;
    if (carTimer) retreatdelaycounter += kTick;
    return true;
}

void NPCBehaviour::Attack() {
    if (!AttackPrologue()) return;
    if (AttackTime < AttackDelay || HoldFireForClearShot()) return;
    const int r = engine::Random::Range(1, 3);
    if (NPC_Anim) NPC_Anim->UpdateAnimator(r == 2 ? NPC_Anim->AttackState1 : NPC_Anim->AttackState);
    AttackTime = 0.0f;
    if (NPCWeapon* weapon = NPC_Weapon.Get()) {
        weapon->Target = TargetAI_T;
        weapon->FireWeapon();
    }
    PlayStrikeClip(true);
}

void NPCBehaviour::WindUp(bool needsAnimator, bool chooseBomb) {
    if (AttackTime / AttackDelay <= kWindUpRatio) return;
    NPCAnimator* anim = NPC_Anim.Get();
    if (needsAnimator && !(anim && anim->Anim)) return;
    const int r = engine::Random::Range(1, 3);
    if (!anim || anim->IsPlaying(anim->AttackState) || anim->IsPlaying(anim->AttackState1)) return;
    // The bomb choice is made as the animation starts and holds until its shot.
    NPCWeapon* weapon = NPC_Weapon.Get();
    if (r == 2) {
        anim->UpdateAnimator(anim->AttackState1);
        if (chooseBomb && canthrowBomb && weapon) weapon->throwingbomb = true;
    } else {
        if (chooseBomb && weapon) weapon->throwingbomb = false;
        anim->UpdateAnimator(anim->AttackState);
    }
}

void NPCBehaviour::AttackRanged() {
    if (!AttackPrologue()) return;
    WindUp(true, true);
    if (AttackTime >= AttackDelay && !HoldFireForClearShot()) {
        AttackTime = 0.0f;
        if (NPC_Weapon) NPC_Weapon->FireWeapon();
        FilterKamikaze();
        PlayStrikeClip(false);
    }
}

void NPCBehaviour::FilterKamikaze() {
    if (NPC_BehaviourType && NPC_BehaviourType->Era == NPCEra::Kamikaze) SetState(NPCStates::Dead);
}

void NPCBehaviour::AttackCavalry() {
    if (!AttackPrologue()) return;
    if (AttackTime < AttackDelay) return;
    AttackTime = 0.0f;
    if (NPCWeapon* weapon = NPC_Weapon.Get()) {
        // A melee-kind weapon strikes its own Target, so a rider carrying one is given the unit
        // it rode at; other weapons aim by the unit's target themselves. A rider with a contact
        // weapon (a lance) strikes with the contact as it rides through, so the strike only arms
        // it: handing over the target too would hit twice.
        if (weapon->Weapon == NPCWeapons::MELEE && !weapon->MeleeAttack)
            weapon->Target = TargetAI_T;
        weapon->FireWeapon();
    }
    PlayStrikeClip(false);
    NPCBehaviourType* type = NPC_BehaviourType.Get();
    if (type && !type->RetreatPoint)
        type->RetreatPoint = CreateRetreatMarker(type->RetreatPointOffset);
    SetState(NPCStates::Retreat);
}

engine::Transform* NPCBehaviour::CreateRetreatMarker(float zOffset) {
    UnitRegistry* manager = UnitRegistry::Current();
    engine::Transform* self = transform();
    if (!manager || !self) return nullptr;
    engine::GameObject* marker = manager->CreateRetreatMarker(self);
    if (!marker) return nullptr;
    // Straight ahead of the rider, whatever its place in its parent: it rides on past the unit
    // it struck. (Offsetting the unit's own local position instead would send a rider standing
    // away from its parent's origin off sideways or back into its own lines.)
    marker->transform()->SetLocalPosition({0.0f, 0.0f, zOffset});
    return marker->transform();
}

void NPCBehaviour::EndRetreat() {
    NPCBehaviourType* type = NPC_BehaviourType.Get();
    type->cooldown = 0.0f;
    SetState(NPCStates::Search);
    if (engine::Transform* marker = type->RetreatPoint.Get()) {
        if (auto* d = marker->gameObject()->GetComponent<DestroyObject>())
            d->DestroyItself();
        else
            engine::Destroy(marker->gameObject());
    }
    type->RetreatPoint.Reset();
}

void NPCBehaviour::RetreatForwardCavalry() {
    RefreshAttackersList();
    NPCAttackers.clear();
    CurrentAttackers = 0;
    NPCBehaviourType* type = NPC_BehaviourType.Get();
    if (!type) return;
    type->cooldown += kTick;
    engine::Transform* marker = type->RetreatPoint.Get();
    // From now on the marker stays where it is while the rider rides on.
    if (marker) marker->SetParent(nullptr, true);
    if (NPC_Anim) NPC_Anim->UpdateAnimator(NPC_Anim->ChaseState);
    if (NPC_Mover) NPC_Mover->StartMovement(marker);
    if (type->cooldown >= type->retreatCoolDown) EndRetreat();
}

}  // namespace game
