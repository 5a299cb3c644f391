// Damage and death of a unit: the three damage variants, the ground and air death ticks with
// their five presentations, the removal of a placed unit by the player, and ChangeAfterDelay.
//
// A hit first runs the unit's OnRecieveDamage hooks. A unit already at 0 health only asks for the
// death state again; a lethal hit sets health to exactly 0 and the death state, and shows nothing;
// a survived hit shows its effect at EffectPoint, a damage number and (outside the damage and
// attack animations) a blood splat. Every visual comes from the pool "Projectiles".
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/TextMesh.h"
#include "game/units/AirModelDown.h"
#include "game/units/DeathMovement.h"
#include "game/units/DefaultFormat.h"
#include "game/units/DestroyRagdoll.h"
#include "game/units/NPCAnimator.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCEvents.h"
#include "game/units/NPCMovement.h"
#include "game/units/NPCProjectileBullet.h"
#include "game/units/NPCStateManager.h"
#include "game/units/NPCWeapon.h"
#include "game/units/UnitBadge.h"
#include "game/units/UnitRegistry.h"

namespace game {

namespace {

constexpr float kHitEffectSeconds = 0.5f;
constexpr float kDragonEffectSeconds = 1.0f;
// A thrown-off part (a rider, a plane's wreck) flies up and backward along the world axes.
const engine::Vector3 kThrowImpulse{0.0f, 5.0f, -5.0f};
const engine::Vector3 kThrowTorque{5.0f, 0.0f, 5.0f};
// A part that should only sink, not fall: a push that is practically nothing.
const engine::Vector3 kSinkForce{0.0f, -1e-8f, 0.0f};

engine::SpawnPool& Pool() {
    return engine::PoolManager::Pools(NPCProjectileBullet::kPoolName);
}

NPCStateManager* MachineOf(NPCBehaviour& unit) {
    if (NPCStateManager* machine = unit.NPC_State.Get()) return machine;
    return unit.GetComponent<NPCStateManager>();
}

// Steps shared by the three damage variants. True when the unit survives the hit and the caller
// goes on to show it.
bool SurvivesHit(NPCBehaviour& unit, float amount) {
    if (NPCEvents* events = unit.NPC_Events.Get()) events->OnRecieveDamage.Invoke();
    NPCStateManager* machine = MachineOf(unit);
    if (unit.Health <= 0.0f) {
        if (machine) machine->ChangeNPCState(NPCStates::Dead);
        return false;
    }
    if (unit.Health - amount <= 0.0f) {
        unit.Health = 0.0f;
        if (machine) machine->ChangeNPCState(NPCStates::Dead);
        return false;
    }
    return true;
}

// `effect` at the hit point with the template's own rotation, back to the pool after `seconds`.
void SpawnAtEffectPoint(const engine::Template& effect, const engine::GameObject& point,
                        bool ownRotation, float seconds) {
    if (!effect) return;
    engine::Animator::SyncPoseAbove(*point.transform());  // the point may ride a posed part
    engine::SpawnPool& pool = Pool();
    const engine::Quaternion rotation =
        ownRotation ? pool.TemplateRotation(effect) : engine::Quat::Identity();
    if (engine::GameObject* spawned = pool.Spawn(effect, point.transform()->position(), rotation))
        pool.Despawn(spawned, seconds);
}

void ShowDamageNumber(NPCBehaviour& unit, float amount) {
    if (!unit.DamageTemplate) return;
    engine::SpawnPool& pool = Pool();
    const engine::Vector3 at = unit.transform()->position();
    const float height = pool.TemplatePosition(unit.DamageTemplate).y;
    engine::GameObject* number = pool.Spawn(
        unit.DamageTemplate, engine::Vector3(at.x, height, at.z), engine::Quat::Identity());
    if (!number) return;
    if (engine::TextMesh* text = number->GetComponentInChildren<engine::TextMesh>()) {
        // Short numbers stay in the string's own buffer: no allocation per hit.
        text->text.clear();
        text->text.push_back('-');
        text->text += FormatNumber(amount);
    }
}

bool InHitOrAttackAnimation(const NPCAnimator& anim) {
    return anim.IsPlaying(anim.DamageState) || anim.IsPlaying(anim.AttackState) ||
           anim.IsPlaying(anim.AttackState1);
}

void LeaveBloodSplat(NPCBehaviour& unit) {
    UnitRegistry* manager = UnitRegistry::Current();
    if (!manager) return;
    if (manager->BloodSplats().empty()) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::Debug::LogError(
                "The battle manager has no blood-splat templates (BloodSplat is empty); hits "
                "leave no splat. Give it at least one.");
        }
        return;
    }
    const int pick = engine::Random::Range(0, static_cast<int>(manager->BloodSplats().size()));
    const engine::Template& splat = manager->BloodSplats()[static_cast<size_t>(pick)];
    if (!splat) return;
    if (engine::GameObject* spawned =
            Pool().Spawn(splat, unit.transform()->position(), engine::Quat::Identity()))
        spawned->transform()->SetLocalScale(unit.ScaleNew);
}

// Detaches `part` keeping its world pose and throws it up and backward in world axes. The box
// goes on before the push so the spin sees the part's real shape.
void ThrowPart(engine::GameObject& part, bool withBox, bool withTorque) {
    // A part on a bone (a satchel on the chest) leaves from where the pose shows it.
    engine::Animator::SyncPoseAbove(*part.transform());
    part.transform()->SetParent(nullptr, true);
    auto* body = part.AddComponent<engine::Rigidbody>();
    if (withBox) part.AddComponent<engine::BoxCollider>();
    body->AddForce(kThrowImpulse, engine::ForceMode::Impulse);
    if (withTorque) body->AddTorque(kThrowTorque, engine::ForceMode::Impulse);
}

// A dying unit's model comes apart (limp, thrown, replaced): its parts are drawn one by one from
// here on, in the pose the death leaves them in.
void BreakDrawGroup(engine::GameObject& unit) {
    if (auto* group = unit.GetComponent<engine::DrawGroup>()) group->Break();
}

void AddSinkForce(engine::GameObject& part) {
    auto* push = part.AddComponent<engine::ConstantForce>();
    push->force = kSinkForce;
}

// A unit whose model gives way to a stand-in switches off its own hit body: the stand-in is what
// is left of it. The body would otherwise stay where the unit died, unseen, and stop every shot
// of the other side that crosses the spot.
void LeaveHitBody(engine::GameObject& unit) {
    if (auto* body = unit.GetComponent<engine::CapsuleCollider>()) body->SetEnabled(false);
}

}  // namespace

// --- damage ---------------------------------------------------------------------------------

void NPCBehaviour::ReceiveDamage(float DamageAmount) {
    if (!SurvivesHit(*this, DamageAmount)) return;
    const NPCBehaviourType* kind = NPC_BehaviourType.Get();
    if (kind && kind->EffectPoint)
        SpawnAtEffectPoint(kind->BloodEffect, *kind->EffectPoint, true, kHitEffectSeconds);
    ShowDamageNumber(*this, DamageAmount);
    Health -= DamageAmount;
    // No splat while the unit flinches or strikes; no animation is played by this variant.
    const NPCAnimator* anim = NPC_Anim.Get();
    if (anim && anim->Anim && !InHitOrAttackAnimation(*anim)) LeaveBloodSplat(*this);
}

void NPCBehaviour::ReceiveDamageDragon(float DamageAmount) {
    if (!SurvivesHit(*this, DamageAmount)) return;
    const NPCBehaviourType* kind = NPC_BehaviourType.Get();
    if (kind && kind->EffectPoint) {
        SpawnAtEffectPoint(kind->BloodEffect, *kind->EffectPoint, true, kHitEffectSeconds);
        if (kind->Type == NPCTypes::AirWithStaticFire)
            SpawnAtEffectPoint(kind->DragonHitEffectParticle, *kind->EffectPoint, false,
                               kDragonEffectSeconds);
    }
    Health -= DamageAmount;
    if (NPCAnimator* anim = NPC_Anim.Get()) anim->UpdateAnimator(anim->DamageState);
}

void NPCBehaviour::ReceiveDamageGiant(float DamageAmount) {
    if (!SurvivesHit(*this, DamageAmount)) return;
    const NPCBehaviourType* kind = NPC_BehaviourType.Get();
    if (kind && kind->EffectPoint)
        SpawnAtEffectPoint(kind->BloodEffect, *kind->EffectPoint, true, kHitEffectSeconds);
    Health -= DamageAmount;
    const bool giant = kind && kind->Era == NPCEra::Giant;
    if (NPCAnimator* anim = NPC_Anim.Get(); anim && !giant) anim->UpdateAnimator(anim->DamageState);
}

// --- death ----------------------------------------------------------------------------------

void NPCBehaviour::PlayDeathPresentation() {
    NPCBehaviourType* kind = NPC_BehaviourType.Get();
    if (!kind) return;
    engine::GameObject* unit = gameObject();
    NPCAnimator* anim = NPC_Anim.Get();
    engine::Animator* animator = anim ? anim->Anim.Get() : nullptr;

    switch (kind->DeadEffect) {
        case DeadType::ByAnimation:
            if (anim) anim->UpdateAnimator(anim->DeathState);
            unit->AddComponent<DeathMovement>();
            break;

        case DeadType::ByRagdoll:
            if (DestroyRagdoll* ragdoll = kind->RagDoll.Get()) {
                // The bodies start from the bones where the living pose left them.
                engine::Animator::SyncPoseAbove(*ragdoll->transform());
                ragdoll->SetEnabled(true);
            }
            if (auto* childAnimator = unit->GetComponentInChildren<engine::Animator>())
                childAnimator->SetEnabled(false);
            if (auto* collider = unit->GetComponent<engine::Collider>())
                collider->SetEnabled(false);
            break;

        case DeadType::ByThrowingChild:
            if (engine::GameObject* part = kind->ChildThrowing.Get()) {
                ThrowPart(*part, true, true);
                AddSinkForce(*part);
                // Drops through the surface that strips crashed parts instead of resting on it.
                part->AddComponent<AirModelDown>();
            }
            break;

        case DeadType::ByReplacingObject:
            if (animator) animator->gameObject()->SetActive(false);
            LeaveHitBody(*unit);
            if (engine::GameObject* replacement = kind->DeadReplacement.Get()) {
                replacement->SetActive(true);
                if (engine::GameObject* current = kind->Current.Get()) current->SetActive(false);
                replacement->AddComponent<engine::Rigidbody>();
                AddSinkForce(*replacement);
                replacement->transform()->SetParent(nullptr, true);
            } else if (engine::GameObject* current = kind->Current.Get()) {
                current->SetActive(false);
            }
            break;

        case DeadType::ByAnimationAndReplacingChild:
            if (animator) animator->gameObject()->SetActive(false);
            if (auto* box = unit->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
            LeaveHitBody(*unit);
            if (engine::GameObject* replacement = kind->DeadReplacement.Get()) {
                replacement->SetActive(true);
                replacement->AddComponent<DeathMovement>();
            }
            if (engine::GameObject* current = kind->Current.Get()) current->SetActive(false);
            break;
    }
}

void NPCBehaviour::FinishDeath() {
    NPCBehaviourType* kind = NPC_BehaviourType.Get();
    if (kind && kind->Particle)
        Pool().Spawn(kind->Particle, transform()->position(), engine::Quat::Identity());
    UnitRegistry* manager = UnitRegistry::Current();
    // From here on the unit can no longer be found as a target.
    if (manager) manager->RemoveFromNPCList(Team, this, Self.Get());
    if (manager) manager->EndBattle(this);
    if (NPCMovement* mover = NPC_Mover.Get()) mover->MoverDead();
}

void NPCBehaviour::Dead() {
    BreakDrawGroup(*gameObject());
    if (NPCEvents* events = NPC_Events.Get()) events->OnDead.Invoke();
    if (NPCBehaviour* target = TargetAI_B.Get()) target->RemoveAttacker(this);
    StopAllRoutines();  // the shooting routine
    PlayDeathPresentation();
    FinishDeath();
    if (NPCStateManager* machine = MachineOf(*this))
        machine->NPCDead(machine, this, NPC_Mover.Get(), NPC_Anim.Get(), NPC_Weapon.Get(),
                         NPC_BehaviourType.Get(), NPC_Events.Get());
}

void NPCBehaviour::DeadAir() {
    BreakDrawGroup(*gameObject());
    if (NPCEvents* events = NPC_Events.Get()) events->OnDead.Invoke();
    if (NPCBehaviour* target = TargetAI_B.Get()) target->RemoveAttacker(this);
    NPCBehaviourType* kind = NPC_BehaviourType.Get();
    if (kind) {
        if (engine::GameObject* part = kind->ChildThrowing.Get())
            ThrowPart(*part, false, kind->ApplyTorqueOnDead);
    }
    FinishDeath();
    // The shooting routine ends with this record, which goes at the end of the frame.
    if (NPCStateManager* machine = MachineOf(*this))
        machine->NPCDeadAirPlaneDragon(machine, this, NPC_Mover.Get(), NPC_Anim.Get(),
                                       NPC_Weapon.Get(), NPC_BehaviourType.Get(), NPC_Events.Get());
}

// --- placement ------------------------------------------------------------------------------

void NPCBehaviour::RemoveNPC() {
    if (UnitRegistry* manager = UnitRegistry::Current())
        manager->RemoveFromNPCList(Team, this, Self.Get());
    if (UnitBadge* badge = HUD.Get()) badge->RemovefromList();
    engine::Destroy(gameObject());
}

engine::Routine NPCBehaviour::ChangeAfterDelay() {
    co_await engine::WaitForSecondsRealtime(0.25f);
    if (NPCMovement* mover = NPC_Mover.Get()) mover->StartMovement(TargetAI_T.Get());
    if (NPCStateManager* machine = MachineOf(*this)) machine->isStarted = true;
    engine::Destroy(GetComponent<engine::Rigidbody>());
}

}  // namespace game
