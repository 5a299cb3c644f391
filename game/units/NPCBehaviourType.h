// NPCBehaviourType: a unit's kind configuration (which state table it runs, its special class, its
// air behaviour, its retreat marker and its death presentation). Set on the template; only
// `Tier`, `cooldown`, `RetreatPoint` and `InAir` change while the unit lives.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "game/units/NPCEnums.h"

namespace game {

class DestroyRagdoll;

class NPCBehaviourType : public engine::Behaviour {
public:
    NPCTypes Type = NPCTypes::Melee;
    NPCEra Era = NPCEra::None;
    AirForceTier Tier =
        AirForceTier::None;  // AirWithContinueFire only; StayInAir once its ship sinks

    // Retreat (riders, aircraft, cars).
    float cooldown = 0.0f;          // runtime: grows by 0.1 per retreat tick
    float retreatCoolDown = 5.0f;   // retreat ends once cooldown reaches this (51st tick for 5)
    float RetreatPointOffset = 20;  // world units along the unit's local z of its retreat marker
    engine::Ref<engine::Transform> RetreatPoint;  // runtime: the current marker, or empty

    // Air units.
    float moveUpTime = 2.0f;  // take-off ends once the unit's moveUptime reaches this (20 ticks)
    engine::Ref<engine::Transform> LandingPoint;
    bool InAir = false;  // airborne; clear at battle start means an air unit takes off first

    // Hits and death.
    engine::Template BloodEffect;                 // spawned at EffectPoint on a survived hit
    engine::Ref<engine::GameObject> EffectPoint;  // no hit effect without it
    engine::Template DragonHitEffectParticle;
    DeadType DeadEffect = DeadType::ByAnimation;
    engine::Ref<DestroyRagdoll> RagDoll;
    engine::Ref<engine::GameObject> ChildThrowing;
    engine::Ref<engine::GameObject> DeadReplacement;
    engine::Ref<engine::GameObject> Current;
    engine::Template Particle;
    bool ApplyTorqueOnDead = false;
    float GiantAnimationSpeed = 2.0f;  // animation speed of a Giant melee unit from battle start

    // Aiming at this unit.
    bool Fly = false;  // weapons aim at HitPoint instead of the root
    engine::Ref<engine::Transform> HitPoint;
};

}  // namespace game
