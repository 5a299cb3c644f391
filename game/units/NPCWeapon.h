// NPCWeapon: a unit's weapon. The unit's attack behaviours decide when to strike and call
// FireWeapon; the weapon decides what a strike is:
//   MELEE       an immediate hit of the owner's current Damage on the unit at `Target`;
//   PROJECTILE  one projectile per muzzle of ProjectileOrigin at once (or a bomb throw when
//               `throwingbomb` is set), plus muzzle flashes;
//   SEQUENCIAL  one shot per muzzle of SequencialProjectileOrigin, SequencialShootingDelay
//               seconds apart, with its own flashes on the same rhythm.
// Every strike plays AttackSound once, whatever its kind.
//
// Projectiles, flashes and bombs come from the pool "Projectiles" and are told the enemy team's
// layer name, its layer number and its layer mask, so they hit only the other team. Muzzles turn
// toward the aim point (a flying target's HitPoint) with a lift that grows with the distance
// (OriginOffset × squared distance / 15), while the launch impulse aims only OriginOffset above
// the aim point. A projectile template with a `rayshoot` is a beam: it is drawn from the shooter's
// ChildThrowing object to the target, deals the owner's Damage at once and goes back after 0.5 s.
//
// A sequential strike runs as two timed routines (shots, flashes) that outlive the strike and may
// overlap with the next one; they read the owner's target afresh at every shot. The pause between
// shots is one wait object made at Init and reused.
//
// Cost: no allocation per projectile, flash or bomb once the pool is warm; a sequential strike
// starts two routines (the engine allocates one routine frame each).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "game/units/NPCEnums.h"
#include "game/units/UnitLinks.h"

namespace game {

class NPCBehaviour;
class NPCProjectileBullet;
class NPCMeleeWeaponAttack;

class NPCWeapon : public engine::Behaviour {
public:
    enum class GetLayers : int32_t { MyTeam = 0, EnemyTeam = 1 };

    // Muzzle lift: OriginOffset × squared distance to the target / this.
    static constexpr float kLiftDistanceDivisor = 15.0f;
    // Muzzles turn by frame time × this, clamped to 1 (a snap at 4 ms frames or longer).
    static constexpr float kMuzzleTurnRate = 250.0f;
    static constexpr float kFlashSeconds = 0.05f;
    static constexpr float kBeamSeconds = 0.5f;
    static constexpr float kGiantShakeDelay = 0.5f;
    // Projectile hit layer when the enemy layer name is neither team's.
    static constexpr int kFallbackHitLayer = 3;

    NPCWeapons Weapon = NPCWeapons::MELEE;
    std::string TargetMask;     // runtime: "TeamB" for a team A unit, "TeamA" otherwise
    float DamageAmount = 0.0f;  // runtime: the owner's Damage at Init
    AudioClipRef AttackSound;

    // PROJECTILE weapons.
    engine::Template BulletTemplate;
    std::vector<engine::Ref<engine::Transform>> ProjectileOrigin;
    engine::Template spark;
    std::vector<engine::Ref<engine::Transform>> SparkOrigin;
    float OriginOffset = 0.0f;      // world units added to the aim point
    float ProjectileSpeed = 10.0f;  // launch impulse
    // The shots fly and end on scenery in their way (a prop tagged as an obstacle); beams,
    // which strike at once, do not.
    bool ShotsStopAtScenery = true;

    // SEQUENCIAL weapons.
    engine::Template SequencialBulletTemplate;
    std::vector<engine::Ref<engine::Transform>> SequencialProjectileOrigin;
    engine::Template Sequencialspark;
    std::vector<engine::Ref<engine::Transform>> SequencialSparkOrigin;
    float SequencialOriginOffset = 0.0f;
    float SequencialShootingDelay = 1.0f;  // s between two sequential shots [>= 0]

    // Runtime.
    engine::Ref<NPCBehaviour> NPC_Main;
    engine::Ref<NPCProjectileBullet> TempBullet;
    int LayerIndex = 0;  // mask of the enemy layer (projectile weapons; 0 otherwise)
    AudioSourceLink Audio;
    engine::Ref<engine::Transform> Bullet;
    engine::Ref<NPCMeleeWeaponAttack> MeleeAttack;
    // The sequential pause, made once at Init (later changes of the delay do not change it).
    engine::WaitForSeconds SequencialShootingDelayRoutine{1.0f};

    engine::Ref<engine::Transform> Target;  // victim of a melee strike, set just before FireWeapon
    bool throwingbomb = false;              // the next ranged shot is a bomb throw

    // Bomb throw.
    engine::Template bomb;
    engine::Ref<engine::Transform> BombOrigin;
    float bombForce = 10.0f;
    float bombOriginOffset = 10.0f;

    bool debug = false;  // logs "lokking" / "here" when aiming at a flying target
    engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};  // last muzzle aim

    // Called once from the unit's initialisation.
    virtual void Init(NPCBehaviour* unit);
    // One strike of this weapon's kind, then the attack sound.
    virtual void FireWeapon();
    void FireMeleeWeapon();
    void FireProjectileWeapon();
    // A sequence of shots, one muzzle after another; also fired by the unit's shooting routine.
    virtual void FireProjectileWeaponSequencial();

    void InstantiateBullet();
    void InstantiateSpark();
    void ThrowBomb();
    void TargetOffset(engine::Transform* muzzle);
    void SequecnialTargetOffset(engine::Transform* muzzle);
    engine::Routine InstantiateSequencialBullet();
    engine::Routine InstantiateSequencialSpark();
    void ShakeCamera();

    // True when scenery that stops shots stands between the weapon's first muzzle and the
    // middle of the current target: the shot would end on it. Melee weapons, beams and a weapon
    // without a muzzle or a target are never blocked. One ray cast against the battlefield.
    bool LineOfFireBlocked() const;

    // Layer of a team (MyTeam) or of its enemy (EnemyTeam); 12 for anything else.
    static int GetTeamLayer(GetLayers layers, NPCTeams team);

private:
    // Points the contact weapon (MeleeAttack) at the enemy team with the unit's damage.
    void ArmContactWeapon(NPCTeams team);
    // Where shots at the current target aim: a flying target's HitPoint, else its transform.
    bool AimPoint(engine::Vector3& out, const char* debugLine) const;
    // Collision mask, layer mask and hit layer of the enemy team on a fresh projectile.
    void ConfigureLayers(NPCProjectileBullet& projectile) const;
    // The current target's object and its first collider.
    void HandTarget(NPCProjectileBullet& projectile) const;
    void Launch(engine::GameObject& projectile, const engine::Vector3& towards,
                float impulse) const;
    void Aim(engine::Transform* muzzle, const engine::Vector3& aim, float offset);
};

}  // namespace game
