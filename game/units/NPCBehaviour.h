// NPCBehaviour: the unit record. Identity, team, stats, current target and timers, and every
// per-state behaviour the state machine calls (one method per state and kind). The class is big
// because a unit does many things; its code is split by concern:
//   NPCBehaviour.cpp          record, initialisation, badge, shooting routine
//   NPCBehaviourTargeting.cpp search, attacker list, distance, look-at
//   NPCBehaviourGround.cpp    idle, chase, strafe, attack prologue, melee/ranged/rider attacks
//   NPCBehaviourAir.cpp       take-off, landing, air chase/attack/retreats, car chase/attack/
//                             retreat
//   NPCBehaviourDamage.cpp    damage, the death ticks and their presentations, removal
//
// Timers never read the clock: idle, attack, retreat and take-off timers grow by exactly 0.1f per
// state-machine tick, in single precision, so 20 additions reach 2 and 30 additions stay below 3.
// The one exception is the aircraft's landing watch, a safety net measured in game seconds so that
// it means the same at any frame rate (NPCBehaviourAir.cpp).
// Range tests compare squared distances; no square root is taken in them.
//
// Initialisation runs from the state machine's first activation (NPCStateManager.h says why and
// in which order relative to the stat hand-over); the badge set-up runs from this component's own
// first activation. The two do not depend on each other.
//
// A rider's strike hands nothing to a weapon that aims by itself; a rider carrying a melee-kind
// weapon (which strikes the weapon's own Target) is given the unit it rode at just before the
// strike, so its blow lands on that unit.
//
// Templates that break what initialisation expects (a `Levels` entry whose name is not a decimal
// number, a renderer-based flag without `Rend`, no child with a damage-number component) are
// logged as errors naming the template; the unit initialises with what it has.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "game/units/NPCEnums.h"
#include "game/units/NPCs.h"
#include "game/units/UnitLinks.h"

namespace game {

class NPCStateManager;
class NPCMovement;
class NPCAnimator;
class NPCWeapon;
class NPCEvents;
class NPCBehaviourType;
class UnitBadge;

class NPCBehaviour : public engine::Behaviour {
public:
    // Field order: a chasing unit's tick reads the first group only (60 bytes of this large
    // record), an attacking unit's tick the
    // second group and the turn memo too; the other stats and timers come next, and the scene
    // configuration, read at init, hits and death, after them.

    // --- the chase tick: target, companions, range and speed ---
    engine::Ref<engine::Transform> TargetAI_T;
    engine::Ref<NPCBehaviour> TargetAI_B;  // empty once the target's record is destroyed
    engine::Ref<NPCBehaviourType> NPC_BehaviourType;
    engine::Ref<NPCAnimator> NPC_Anim;
    engine::Ref<NPCMovement> NPC_Mover;
    engine::Ref<engine::Transform> Self;
    float distanceToTarget = 0.0f;  // last squared distance to the target
    float AttackRange = 50.0f;      // squared world units; halved once at init
    float speed = 0.0f;             // = NPC_Mover.MoveSpeed

    // --- the attack tick adds ---
    float AttackerAngle = 0.5f;  // cosine the facing must exceed to strike
    float AttackDelay = 2.0f;    // attack ticks × 0.1 between strikes
    float AttackTime = 0.0f;     // set to AttackDelay at init: the first strike is ready at once
    float lookAtSpeed = 200.0f;  // turning factor: frame time × this, clamped to 1
    engine::Ref<NPCEvents> NPC_Events;
    engine::Ref<engine::GameObject> NewLookAtTarget;  // turret or upper body turned at the target
    engine::Ref<NPCStateManager> NPC_State;
    engine::Ref<NPCWeapon> NPC_Weapon;

private:
    // The last inputs and results of the turn's three conversions (heading to yaw, facing to
    // Euler angles, Euler angles to facing). An attacker and its target mostly stand still while
    // they trade blows, so the same values come back tick after tick, and each conversion costs a
    // handful of trig calls. Pure functions keyed by the exact bits of their input: a hit returns
    // what the conversion would.
    struct TurnMemo {
        bool headingValid = false, facingValid = false, eulerValid = false;
        engine::Vector3 toTarget{0.0f};
        float desiredYaw = 0.0f;
        engine::Quaternion facing{1, 0, 0, 0};
        engine::Vector3 facingEuler{0.0f};
        engine::Vector3 euler{0.0f};
        engine::Quaternion eulerRotation{1, 0, 0, 0};
    };
    TurnMemo turnMemo_;

public:
    // --- identity, other stats and timers ---
    bool IsForMainMenu = false;  // showcase unit: keeps a scene-given target, attacks it from idle
    bool canthrowBomb = false;
    int ID = 0;  // the unit object's instance id (set at init)
    NPCTeams Team = NPCTeams::TeamA;
    int CharacterId = 0;
    int UpgradeId = 0;  // selects the model variant in Levels
    float Health = 100.0f;
    float Damage = 100.0f;
    float StrafeRange = 50.0f;  // squared world units (air units)
    float IdleTime = 0.5f;      // grows by 0.1 per idle tick, fires at 0.5
    AudioSourceLink Source;
    float strafespeed = 0.0f;   // = MoveSpeed × 0.5
    float retreatdelay = 0.0f;  // = AttackDelay + 2 (cars)
    float retreatdelaycounter = 0.0f;
    float moveUptime = 0.0f;
    // Game seconds spent in the current retreat to land or landing; see NPCBehaviourAir.cpp.
    float landingWatch = 0.0f;

    // --- attackers (target search) ---
    std::vector<NPCs> NPCAttackers;  // entries recorded by the target search
    int CurrentAttackers = 0;

    // --- scene configuration ---
    AudioClipRef Clip;                                    // played at each strike
    engine::Template DamageTemplate;                      // floating damage number
    std::vector<engine::Ref<engine::GameObject>> Levels;  // model variants named "0", "1", ...
    RendererLink Rend;                                    // bounds for the range and splat size
    float Offset = 0.0f;
    bool UpdateAttackRangeBaseOnRenderer = false;
    bool ShowBloodOnGround = false;
    engine::Vector3 ScaleNew{0.0f};
    SpriteRef HUDBG;
    engine::Color HUDBGColor;
    engine::Color HUDTextColor;
    engine::Ref<UnitBadge> HUD;
    BoxColliderLink boxCol;                                     // switched off at battle start
    std::vector<engine::Ref<NPCBehaviour>> PlaneStoppingPoint;  // ships: their parked planes
    float MinDelay = 0.1f;  // s, bounds of the shooting routine's pause
    float MaxDelay = 2.0f;
    bool DontShoot = false;

    NPCBehaviourType* GetBehaviouType() const;
    NPCStateManager* GetStateMachine() const;
    NPCAnimator* GetAnimator() const;
    NPCMovement* GetNPCMovement() const;

    // --- initialisation ---
    void InitializeNPCBehaviour();
    void ChangeLookAtTargetAccordingToObjectAndAssigning(engine::GameObject& self);
    // Badge set-up (first activation). Without a badge below the unit it does nothing.
    void SetUpBadge();
    void OnStart() override;

    // --- targeting ---
    void Search();
    void SearchAir();
    bool LookForTarget();
    void AssignAttacker(engine::Transform* attacker, NPCBehaviour* ai);
    void RefreshAttackersList();
    void ClearAttackerList();
    void RemoveAttacker(NPCBehaviour* attacker);
    // Squared distance to the target (kept as distanceToTarget); 0 without a target or before
    // initialisation. Inline: every chase tick asks.
    float DistanceToTarget() {
        const engine::Transform* target = TargetAI_T.Get();
        const engine::Transform* self = Self.Get();
        if (!target || !self) return 0.0f;
        return SquaredDistance(target->position(), self->position());
    }
    // The squared distance between the target's and this unit's positions, kept as
    // distanceToTarget (which the mover reads) and returned.
    float SquaredDistance(const engine::Vector3& targetPosition,
                          const engine::Vector3& selfPosition) {
        const engine::Vector3 v = targetPosition - selfPosition;
        distanceToTarget = v.x * v.x + v.y * v.y + v.z * v.z;
        return distanceToTarget;
    }
    float LookAtTarget();
    void LookAtCustom(float LookSpeed, engine::Transform* target);

    // --- ground behaviours ---
    void Idle();
    void Chase();
    void ChaseCavalry();
    void Strafe();
    void Attack();
    void AttackRanged();
    void AttackCavalry();
    void RetreatForwardCavalry();
    void FilterKamikaze();
    engine::Routine StartShooting();

    // --- air and vehicle behaviours ---
    void Fly();
    void FlyDown();
    void ChaseAir();
    void AttackAir();
    void RetreatForward();
    void RetreatForwardGoesDown();
    void StrafeAir();
    void ChaseCars();
    void AttackCars();
    void RetreatBackward();

    // --- damage and death (NPCBehaviourDamage.cpp) ---
    void ReceiveDamage(float DamageAmount);
    void ReceiveDamageDragon(float DamageAmount);
    void ReceiveDamageGiant(float DamageAmount);
    void Dead();
    void DeadAir();
    // The player takes a placed unit off the field: it leaves its registry and is destroyed.
    void RemoveNPC();
    engine::Routine ChangeAfterDelay();

    // Plane of a ship that sank: stays airborne from now on and restarts.
    void ChangeRetreatType();

    // Landings of patrolling aircraft since the process started: on a parking spot's trigger, and
    // by the landing watch when no spot took the plane (NPCBehaviourAir.cpp). For tools that
    // measure how often the watch has to step in; nothing in the game reads them.
    struct LandingCounts {
        long long OnSpot = 0;
        long long Fallbacks = 0;
    };
    static LandingCounts& Landings();

private:
    void SetState(NPCStates state);
    // The attack prologue shared by every attack; true when the caller goes on to its strike.
    // `carTimer` also advances the car's retreat timer.
    bool AttackPrologue(bool carTimer = false);

    // One tick of closing in on the target, shared by every chase and strafe: back to Search
    // without a target, keep moving (at `moveSpeed`, playing `animState`) while farther than
    // `range` (squared, like every range), then switch to `arrived`.
    struct ApproachStep {
        float moveSpeed;
        std::string NPCAnimator::*animState;  // the switch's state name; nullptr: leave it alone
        float range;
        NPCStates arrived;
        bool idleWhenLost;   // play the idle state when the target is gone
        bool stopOnArrival;  // stop the mover on reaching range
    };
    void Approach(const ApproachStep& step);
    // Creates the retreat marker at the unit's local position shifted by `zOffset` along z.
    engine::Transform* CreateRetreatMarker(float zOffset);
    void EndRetreat();
    // The air and car retreat: marker ahead (+) or behind (-), reached over retreatCoolDown.
    void RetreatAway(float zOffset);
    // The attack animation chosen as the timer passes 85 % of AttackDelay, unless one is playing.
    void WindUp(bool needsAnimator, bool chooseBomb);
    void PlayStrikeClip(bool randomVolume);
    // True (and the warning logged, once per unit) when a retreat to land or a landing has gone
    // on for longer than a pass ever takes.
    bool LandingOverdue(const char* warning);
    bool landingWarned_ = false;
    // Called as a shot comes due. When scenery would stop it (NPCWeapon::LineOfFireBlocked) the
    // shot is held and the unit walks on toward its target for kClearShotSearchSeconds, round the
    // prop, before it stops to try again; true then. A shooter and a target on either side of a
    // tall prop would otherwise fire into it for ever.
    bool HoldFireForClearShot();
    float clearShotSearch_ = 0.0f;  // s of walking on still to go
    // Turns `pivot`, standing at `pivotPosition` (its world position), about the world up axis
    // toward `targetPosition` by `rate` × frame time and returns the cosine between its new
    // facing and the direction to the target.
    float TurnTowards(engine::Transform& pivot, const engine::Vector3& pivotPosition,
                      const engine::Vector3& targetPosition, float rate);
    // Death steps shared by the ground and air deaths.
    void PlayDeathPresentation();
    void FinishDeath();
    std::string TemplateName() const;
};

}  // namespace game
