// Target search, the attacker list, the squared distance and the look-at step.
#include <algorithm>
#include <cstring>

#include "engine/core/Time.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCMovement.h"
#include "game/units/UnitRegistry.h"

namespace game {

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

// The yaw moves along the shorter arc: Euler yaw wraps at 360, and interpolating the raw values
// would swing a unit at yaw 10 the long way round to reach a target at 350 (every team A unit
// starts at yaw 0, so every target on its left). Turning the pivot leaves its own position where
// it was, so one walk up its parents serves both the heading and the facing test after the turn.
float NPCBehaviour::TurnTowards(engine::Transform& pivot, const engine::Vector3& pivotPosition,
                                const engine::Vector3& targetPosition, float rate) {
    TurnMemo& memo = turnMemo_;
    const engine::Vector3 toTarget = targetPosition - pivotPosition;
    if (!memo.headingValid || !SameBits(memo.toTarget, toTarget)) {
        memo.toTarget = toTarget;
        memo.desiredYaw = engine::Quat::Yaw(engine::Quat::LookRotation(toTarget, engine::Vec3::up));
        memo.headingValid = true;
    }
    const float desiredYaw = memo.desiredYaw;
    const engine::Quaternion facing = pivot.rotation();
    if (!memo.facingValid || !SameBits(memo.facing, facing)) {
        memo.facing = facing;
        memo.facingEuler = engine::Quat::ToEuler(facing);
        memo.facingValid = true;
    }
    const engine::Vector3 euler = memo.facingEuler;
    const float t = engine::Mathf::Clamp01(engine::Time::deltaTime * rate);
    const float yaw = euler.y + engine::Mathf::DeltaAngle(euler.y, desiredYaw) * t;
    const engine::Vector3 turned{euler.x, yaw, euler.z};
    if (!memo.eulerValid || !SameBits(memo.euler, turned)) {
        memo.euler = turned;
        memo.eulerRotation = engine::Quat::Euler(turned);
        memo.eulerValid = true;
    }
    pivot.SetRotation(memo.eulerRotation);
    return glm::dot(engine::V3::Normalized(toTarget), pivot.forward());
}

void NPCBehaviour::Search() {
    if (NPC_Events) NPC_Events->OnStartSearching.Invoke();
    RefreshAttackersList();
    if (NPC_Anim) NPC_Anim->UpdateAnimator(NPC_Anim->IdleState);
    const bool found = LookForTarget();
    NPCMovement* mover = NPC_Mover.Get();
    if (!found) {
        if (mover) mover->StopMovement();
        SetState(NPCStates::Idle);
        return;
    }
    if (mover) mover->StartMovement(TargetAI_T.Get());
    SetState(NPCStates::Chase);
}

void NPCBehaviour::SearchAir() {
    if (NPC_Events) NPC_Events->OnStartSearching.Invoke();
    RefreshAttackersList();
    if (NPC_Anim) NPC_Anim->UpdateAnimator(NPC_Anim->IdleState);
    // Nothing found: stay in the search and keep the current movement; search again next tick.
    if (!LookForTarget()) return;
    if (NPC_Mover) NPC_Mover->StartMovement(TargetAI_T.Get());
    SetState(NPCStates::Chase);
}

bool NPCBehaviour::LookForTarget() {
    TargetAI_T.Reset();
    TargetAI_B.Reset();
    UnitRegistry* manager = UnitRegistry::Current();
    if (!manager) return false;
    // The registry sets TargetAI_B / TargetAI_T on every improvement during its scan.
    engine::Transform* found =
        manager->FindNearestNPC(Team, Self.Get(), this, !NPCAttackers.empty());
    TargetAI_T = found;
    return found != nullptr;
}

void NPCBehaviour::AssignAttacker(engine::Transform* attacker, NPCBehaviour* ai) {
    NPCAttackers.push_back(NPCs{ai, attacker});
    ++CurrentAttackers;
}

void NPCBehaviour::RefreshAttackersList() {
    TargetAI_T.Reset();
    TargetAI_B.Reset();
    const auto removed = std::erase_if(NPCAttackers, [](const NPCs& e) { return !e.AI; });
    CurrentAttackers = std::max(0, CurrentAttackers - static_cast<int>(removed));
}

void NPCBehaviour::ClearAttackerList() {
    RefreshAttackersList();
}

void NPCBehaviour::RemoveAttacker(NPCBehaviour* attacker) {
    const auto removed =
        std::erase_if(NPCAttackers, [&](const NPCs& e) { return e.AI.Get() == attacker; });
    CurrentAttackers -= static_cast<int>(removed);
}

float NPCBehaviour::LookAtTarget() {
    engine::GameObject* part = NewLookAtTarget.Get();
    engine::Transform* pivot = part ? part->transform() : Self.Get();
    const engine::Transform* target = TargetAI_T.Get();
    if (!pivot || !target) return 0.0f;
    return TurnTowards(*pivot, pivot->position(), target->position(), lookAtSpeed);
}

void NPCBehaviour::LookAtCustom(float LookSpeed, engine::Transform* target) {
    engine::Transform* pivot = Self.Get();
    if (!pivot || !target) return;
    TurnTowards(*pivot, pivot->position(), target->position(), LookSpeed);
}

}  // namespace game
