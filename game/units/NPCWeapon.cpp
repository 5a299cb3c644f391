#include "game/units/NPCWeapon.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/PoolManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"
#include "game/units/NPCMeleeWeaponAttack.h"
#include "game/units/NPCProjectileBullet.h"
#include "game/units/UnitRegistry.h"
#include "game/units/rayshoot.h"

namespace game {

namespace {

engine::SpawnPool& Pool() {
    return engine::PoolManager::Pools(NPCProjectileBullet::kPoolName);
}

// A muzzle may sit on a posed part (a gunship's guns on its body): shots leave from where the
// current pose puts it.
engine::Transform* Posed(engine::Transform* t) {
    if (t) engine::Animator::SyncPoseAbove(*t);
    return t;
}

const char* const kTeamALayerName = "TeamA";
const char* const kTeamBLayerName = "TeamB";

}  // namespace

int NPCWeapon::GetTeamLayer(GetLayers layers, NPCTeams team) {
    const bool teamA = team == NPCTeams::TeamA, teamB = team == NPCTeams::TeamB;
    if (!teamA && !teamB) return engine::Layers::kNoTeam;
    switch (layers) {
        case GetLayers::MyTeam:
            return teamA ? engine::Layers::kTeamA : engine::Layers::kTeamB;
        case GetLayers::EnemyTeam:
            return teamA ? engine::Layers::kTeamB : engine::Layers::kTeamA;
    }
    return engine::Layers::kNoTeam;
}

void NPCWeapon::Init(NPCBehaviour* unit) {
    NPC_Main = unit;
    Audio = FindAudioSource(*gameObject());
    const NPCTeams team = unit ? unit->Team : NPCTeams::TeamA;
    TargetMask = UnitRegistry::IsPlayerNPC(team) ? kTeamBLayerName : kTeamALayerName;
    DamageAmount = unit ? unit->Damage : 0.0f;
    if (Weapon == NPCWeapons::PROJECTILE || Weapon == NPCWeapons::SEQUENCIAL) {
        // An unnamed layer gives -1; its low five bits make the mask of layer 31, so a scene
        // without the team layers shoots at layer 31 rather than at nothing.
        const int layer = engine::LayerMask::NameToLayer(TargetMask);
        LayerIndex = static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
    }
    MeleeAttack = gameObject()->GetComponentInChildren<NPCMeleeWeaponAttack>();
    ArmContactWeapon(team);
    SequencialShootingDelayRoutine = engine::WaitForSeconds(SequencialShootingDelay);
}

void NPCWeapon::ArmContactWeapon(NPCTeams team) {
    NPCMeleeWeaponAttack* contact = MeleeAttack.Get();
    if (!contact) return;
    // The contact weapon hurts the other team with this unit's own damage. Its object sits below
    // the unit, and the unit's layer is set on the unit object only, so the weapon object is put
    // on the team layer here: it then meets what the unit's body meets and passes its own side.
    contact->EnemyLayer = GetTeamLayer(GetLayers::EnemyTeam, team);
    contact->Damage = NPC_Main ? NPC_Main->Damage : contact->Damage;
    if (engine::GameObject* weaponObject = contact->gameObject())
        weaponObject->SetLayer(GetTeamLayer(GetLayers::MyTeam, team));
}

void NPCWeapon::FireWeapon() {
    switch (Weapon) {
        case NPCWeapons::SEQUENCIAL:
            FireProjectileWeaponSequencial();
            break;
        case NPCWeapons::PROJECTILE:
            FireProjectileWeapon();
            break;
        case NPCWeapons::MELEE:
            FireMeleeWeapon();
            break;
    }
    PlayClipOnce(Audio, AttackSound);
}

void NPCWeapon::FireMeleeWeapon() {
    if (gameObject()->name == "Giant") Invoke([this] { ShakeCamera(); }, kGiantShakeDelay);
    // A contact weapon switches itself off at its first hit; every strike arms it again, so one
    // strike deals one contact hit (a rider's lance as it rides through).
    if (NPCMeleeWeaponAttack* contact = MeleeAttack.Get()) {
        if (!contact->Col) contact->Col = contact->GetComponent<engine::Collider>();
        if (engine::Collider* c = contact->Col.Get()) c->SetEnabled(true);
    }
    // No range or angle test here: the attack behaviour has made them.
    engine::Transform* victim = Target.Get();
    NPCBehaviour* owner = NPC_Main.Get();
    if (!victim || !owner) return;
    if (NPCBehaviour* unit = victim->gameObject()->GetComponent<NPCBehaviour>())
        unit->ReceiveDamage(owner->Damage);
}

void NPCWeapon::FireProjectileWeapon() {
    if (throwingbomb) {
        ThrowBomb();
        return;
    }
    InstantiateBullet();
    InstantiateSpark();
}

bool NPCWeapon::AimPoint(engine::Vector3& out, const char* debugLine) const {
    const NPCBehaviour* owner = NPC_Main.Get();
    if (!owner) return false;
    const NPCBehaviour* target = owner->TargetAI_B.Get();
    const NPCBehaviourType* kind = target ? target->NPC_BehaviourType.Get() : nullptr;
    if (kind && kind->Fly && kind->HitPoint) {
        if (debug) engine::Debug::Log(debugLine);
        out = Posed(kind->HitPoint.Get())->position();
        return true;
    }
    const engine::Transform* targetTransform = owner->TargetAI_T.Get();
    if (!targetTransform) return false;
    out = targetTransform->position();
    return true;
}

bool NPCWeapon::LineOfFireBlocked() const {
    if (Weapon == NPCWeapons::MELEE || !ShotsStopAtScenery) return false;
    const auto& muzzles =
        Weapon == NPCWeapons::SEQUENCIAL ? SequencialProjectileOrigin : ProjectileOrigin;
    const engine::Transform* muzzle = muzzles.empty() ? nullptr : muzzles.front().Get();
    const NPCBehaviour* owner = NPC_Main.Get();
    const engine::Transform* target = owner ? owner->TargetAI_T.Get() : nullptr;
    if (!muzzle || !target) return false;
    // The middle of the target's body, where a guided shot homes (a flyer's hit point).
    engine::Vector3 aim = target->position();
    const NPCBehaviour* unit = owner->TargetAI_B.Get();
    const NPCBehaviourType* kind = unit ? unit->NPC_BehaviourType.Get() : nullptr;
    if (kind && kind->Fly && kind->HitPoint) {
        aim = kind->HitPoint->position();
    } else if (const auto* body = target->gameObject()->GetComponent<engine::Collider>()) {
        const engine::Bounds b = body->bounds();
        if (b.Size.y > 0.0f) aim = b.Center;
    }
    const engine::Vector3 from = muzzle->position();
    const engine::Vector3 line = aim - from;
    const float length = glm::length(line);
    if (length < 1e-3f) return false;
    // Props lie on the ground layer, as the ground does; only those tagged as obstacles stop a
    // shot.
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(engine::Ray(from, line / length), length,
                                  engine::LayerMask::Bit(engine::Layers::kGround), hit, false))
        return false;
    static const engine::Tag obstacle(NPCProjectileBullet::kObstacleTag);
    return hit.HitObject && hit.HitObject->tag == obstacle;
}

void NPCWeapon::Aim(engine::Transform* muzzle, const engine::Vector3& aim, float offset) {
    const NPCBehaviour* owner = NPC_Main.Get();
    const float distance = owner ? owner->distanceToTarget : 0.0f;
    const engine::Vector3 v = aim - muzzle->position() +
                              engine::Vector3(0.0f, offset * distance / kLiftDistanceDivisor, 0.0f);
    rotation = engine::Quat::LookRotation(v, engine::Vec3::up);
    const float t = engine::Mathf::Clamp01(engine::Time::deltaTime * kMuzzleTurnRate);
    muzzle->SetRotation(engine::Quat::Slerp(muzzle->rotation(), rotation, t));
}

void NPCWeapon::TargetOffset(engine::Transform* muzzle) {
    if (!muzzle) return;
    engine::Vector3 aim;
    if (!AimPoint(aim, "here")) return;
    Aim(muzzle, aim, OriginOffset);
}

void NPCWeapon::SequecnialTargetOffset(engine::Transform* muzzle) {
    const NPCBehaviour* owner = NPC_Main.Get();
    if (!muzzle || !owner) return;
    const engine::Transform* target = owner->TargetAI_T.Get();
    if (!target) return;
    Aim(muzzle, target->position(), SequencialOriginOffset);
}

void NPCWeapon::ConfigureLayers(NPCProjectileBullet& projectile) const {
    projectile.CollisionMask = TargetMask;
    projectile.LayerMaskVal = LayerIndex;
    projectile.LayerIndex = kFallbackHitLayer;
    if (projectile.CollisionMask == kTeamALayerName) projectile.LayerIndex = engine::Layers::kTeamA;
    if (projectile.CollisionMask == kTeamBLayerName) projectile.LayerIndex = engine::Layers::kTeamB;
    // A shot flies on its side's shot layer, which passes that side's units and lances (it can
    // do nothing to them). A bomb keeps the thrower's team layer (ThrowBomb) and arms its fuse on
    // the side's fuse layer, so the side's own shots still set it off.
    const bool enemyIsA = projectile.LayerIndex == engine::Layers::kTeamA;
    if (!enemyIsA && projectile.LayerIndex != engine::Layers::kTeamB) return;
    if (projectile.type != NPCProjectileBullet::BulletType::Bomb) {
        projectile.gameObject()->SetLayer(enemyIsA ? engine::Layers::kTeamBShot
                                                   : engine::Layers::kTeamAShot);
    } else if (engine::Transform* fuse =
                   projectile.transform()->Find(NPCProjectileBullet::kFuseName)) {
        fuse->gameObject()->SetLayer(enemyIsA ? engine::Layers::kTeamBFuse
                                              : engine::Layers::kTeamAFuse);
        // Armed only where the side's shots pass the bomb's own layer; in a scene whose matrix
        // lets them meet, the fuse would only report every contact a second time.
        const bool needed = engine::Physics::GetIgnoreLayerCollision(
            enemyIsA ? engine::Layers::kTeamBShot : engine::Layers::kTeamAShot,
            enemyIsA ? engine::Layers::kTeamB : engine::Layers::kTeamA);
        if (auto* c = fuse->gameObject()->GetComponent<engine::Collider>()) c->SetEnabled(needed);
    }
}

void NPCWeapon::HandTarget(NPCProjectileBullet& projectile) const {
    const NPCBehaviour* owner = NPC_Main.Get();
    engine::Transform* target = owner ? owner->TargetAI_T.Get() : nullptr;
    engine::GameObject* targetObject = target ? target->gameObject() : nullptr;
    projectile.targetObject = targetObject;
    projectile.targetCollider =
        targetObject ? targetObject->GetComponent<engine::Collider>() : nullptr;
}

void NPCWeapon::Launch(engine::GameObject& projectile, const engine::Vector3& towards,
                       float impulse) const {
    if (engine::Rigidbody* body = projectile.GetComponent<engine::Rigidbody>())
        body->AddForce(impulse * engine::V3::Normalized(towards), engine::ForceMode::Impulse);
}

void NPCWeapon::InstantiateBullet() {
    engine::SpawnPool& pool = Pool();
    for (size_t i = 0; i < ProjectileOrigin.size(); ++i) {
        engine::Transform* muzzle = Posed(ProjectileOrigin[i].Get());
        if (!muzzle) continue;
        TargetOffset(muzzle);
        engine::GameObject* shot =
            pool.Spawn(BulletTemplate, muzzle->position(), muzzle->rotation());
        if (!shot) continue;
        Bullet = shot->transform();
        engine::Vector3 aim;
        const bool hasAim = AimPoint(aim, "lokking");
        if (hasAim) shot->transform()->LookAt(aim);

        NPCProjectileBullet* projectile = shot->GetComponent<NPCProjectileBullet>();
        TempBullet = projectile;
        if (projectile) {
            ConfigureLayers(*projectile);
            HandTarget(*projectile);
        }
        if (hasAim)
            Launch(*shot, aim + engine::Vector3(0.0f, OriginOffset, 0.0f) - muzzle->position(),
                   ProjectileSpeed);

        if (rayshoot* beam = shot->GetComponent<rayshoot>()) {
            NPCBehaviour* owner = NPC_Main.Get();
            const NPCBehaviourType* kind = owner ? owner->NPC_BehaviourType.Get() : nullptr;
            const engine::Transform* target = owner ? owner->TargetAI_T.Get() : nullptr;
            if (target) beam->AimPoint = target->position();
            // A shooter without a ChildThrowing object draws its beam from the muzzle.
            beam->StartPoint = kind && kind->ChildThrowing
                                   ? Posed(kind->ChildThrowing->transform())->position()
                                   : muzzle->position();
            beam->DrawRay();
            if (owner) {
                if (NPCBehaviour* victim = owner->TargetAI_B.Get())
                    victim->ReceiveDamage(owner->Damage);
            }
            pool.Despawn(shot, kBeamSeconds);
        }

        if (projectile) projectile->BulletDamage = DamageAmount;
        TempBullet.Reset();
        Bullet.Reset();
    }
}

void NPCWeapon::InstantiateSpark() {
    engine::SpawnPool& pool = Pool();
    for (size_t i = 0; i < SparkOrigin.size(); ++i) {
        const engine::Transform* origin = Posed(SparkOrigin[i].Get());
        if (!origin) continue;
        if (engine::GameObject* flash = pool.Spawn(spark, origin->position(), origin->rotation()))
            pool.Despawn(flash, kFlashSeconds);
    }
}

void NPCWeapon::ThrowBomb() {
    engine::Transform* origin = Posed(BombOrigin.Get());
    const NPCBehaviour* owner = NPC_Main.Get();
    if (!origin || !owner) {
        throwingbomb = false;
        return;
    }
    TargetOffset(origin);
    engine::GameObject* thrown = Pool().Spawn(bomb, origin->position(), origin->rotation());
    if (thrown) {
        NPCProjectileBullet* projectile = thrown->GetComponent<NPCProjectileBullet>();
        TempBullet = projectile;
        if (projectile) {
            ConfigureLayers(*projectile);
            // The bomb itself lies on the thrower's own team layer.
            if (projectile->CollisionMask == kTeamALayerName)
                thrown->SetLayer(engine::Layers::kTeamB);
            if (projectile->CollisionMask == kTeamBLayerName)
                thrown->SetLayer(engine::Layers::kTeamA);
            HandTarget(*projectile);
        }
        // Thrown at the target's transform even when it flies.
        if (const engine::Transform* target = owner->TargetAI_T.Get())
            Launch(*thrown,
                   target->position() + engine::Vector3(0.0f, bombOriginOffset, 0.0f) -
                       origin->position(),
                   bombForce);
        if (projectile) projectile->BulletDamage = DamageAmount;
        TempBullet.Reset();
    }
    throwingbomb = false;
}

void NPCWeapon::FireProjectileWeaponSequencial() {
    StartRoutine(InstantiateSequencialBullet());
    StartRoutine(InstantiateSequencialSpark());
}

engine::Routine NPCWeapon::InstantiateSequencialBullet() {
    // The muzzle list is read afresh at every shot: it may change between shots.
    for (size_t i = 0; i < SequencialProjectileOrigin.size(); ++i) {
        if (engine::Transform* muzzle = Posed(SequencialProjectileOrigin[i].Get())) {
            SequecnialTargetOffset(muzzle);
            engine::GameObject* spawned =
                Pool().Spawn(SequencialBulletTemplate, muzzle->position(), muzzle->rotation());
            engine::Ref<engine::GameObject> shot = spawned;
            engine::Ref<NPCProjectileBullet> projectile =
                spawned ? spawned->GetComponent<NPCProjectileBullet>() : nullptr;
            if (projectile) ConfigureLayers(*projectile);

            bool waited = false;
            if (!NPC_Main || !NPC_Main->TargetAI_T) {
                // The next search may find a new target within a frame.
                co_await engine::NextFrame();
                waited = true;
                // Still none: this strike is over; the shot just taken flies off on its own and
                // comes back by its own two-second rule.
                if (!NPC_Main || !NPC_Main->TargetAI_T) co_return;
            }
            const engine::Transform* target = NPC_Main->TargetAI_T.Get();
            muzzle = i < SequencialProjectileOrigin.size() ? SequencialProjectileOrigin[i].Get()
                                                           : nullptr;
            // After a wait the pose has moved on; without one it is the pose the shot left from
            // (nothing animates in between), and walking up the rig again would find nothing.
            if (waited) muzzle = Posed(muzzle);
            // A shot that already came back during the wait is not launched again.
            if (shot && shot->activeSelf() && Pool().IsSpawned(shot.Get())) {
                if (projectile) HandTarget(*projectile);
                if (muzzle)
                    Launch(*shot,
                           target->position() + engine::Vector3(0.0f, OriginOffset, 0.0f) -
                               muzzle->position(),
                           ProjectileSpeed);
                if (projectile) projectile->BulletDamage = DamageAmount;
            }
        }
        co_await SequencialShootingDelayRoutine;
    }
}

engine::Routine NPCWeapon::InstantiateSequencialSpark() {
    for (size_t i = 0; i < SequencialSparkOrigin.size(); ++i) {
        if (const engine::Transform* origin = Posed(SequencialSparkOrigin[i].Get())) {
            engine::SpawnPool& pool = Pool();
            // Flashes take the weapon's own rotation, not their origin's.
            if (engine::GameObject* flash =
                    pool.Spawn(Sequencialspark, origin->position(), transform()->rotation()))
                pool.Despawn(flash, kFlashSeconds);
        }
        co_await SequencialShootingDelayRoutine;
    }
}

void NPCWeapon::ShakeCamera() {
    if (CameraMovement* camera = CameraMovement::Instance()) camera->CameraShake();
}

}  // namespace game
