#include "game/units/NPCProjectileBullet.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/PoolManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCBehaviourType.h"

namespace game {

namespace {

// Where a shot moving along `dir` first met `box`: the far end of the backward ray through the
// box. A fast shot is often caught a step past the face it struck; this puts sparks on the face.
engine::Vector3 EntryPoint(const engine::Bounds& box, const engine::Vector3& at,
                           const engine::Vector3& dir) {
    if (glm::length(dir) < 1e-6f) return at;
    const engine::Vector3 back = -glm::normalize(dir);
    float tmin = -1e30f, tmax = 1e30f;
    for (int i = 0; i < 3; ++i) {
        const float lo = box.Min()[i], hi = box.Max()[i];
        if (std::abs(back[i]) < 1e-6f) {
            if (at[i] < lo || at[i] > hi) return at;
            continue;
        }
        float t0 = (lo - at[i]) / back[i], t1 = (hi - at[i]) / back[i];
        if (t0 > t1) std::swap(t0, t1);
        tmin = std::max(tmin, t0);
        tmax = std::min(tmax, t1);
    }
    return tmax >= std::max(tmin, 0.0f) ? at + back * tmax : at;
}

engine::SpawnPool& Pool() {
    return engine::PoolManager::Pools(NPCProjectileBullet::kPoolName);
}

// Turns `a` toward `b` by the fraction `t` of the angle between them, lerping the length (a
// steering vector that gained its downward dip is a little longer than 1).
engine::Vector3 SlerpVector(const engine::Vector3& a, const engine::Vector3& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la <= 0.0f || lb <= 0.0f) return engine::V3::Lerp(a, b, t);
    const engine::Vector3 ua = a / la, ub = b / lb;
    const float cosAngle = engine::Mathf::Clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle) * t;
    engine::Vector3 side = ub - ua * cosAngle;
    if (glm::dot(side, side) < 1e-12f) {
        if (cosAngle > 0.0f) return ua * engine::Mathf::Lerp(la, lb, t);
        // Exactly opposite: any axis at right angles will do; prefer turning about world up.
        side = glm::cross(engine::Vec3::up, ua);
        if (glm::dot(side, side) < 1e-12f) side = glm::cross(engine::Vec3::right, ua);
    }
    side = glm::normalize(side);
    return (ua * std::cos(angle) + side * std::sin(angle)) * engine::Mathf::Lerp(la, lb, t);
}

void RequestCameraShake() {
    if (CameraMovement* camera = CameraMovement::Instance()) camera->CameraShake();
}

}  // namespace

float NPCProjectileBullet::WeaveWave(float time) {
    const float t = std::fmod(time, 2.0f);
    return t <= 1.0f ? t : 2.0f - t;
}

void NPCProjectileBullet::OnCreate() {
    Self = transform();
    tr = transform();
    RB = GetComponent<engine::Rigidbody>();
    Audio = GetComponent<engine::AudioSource>();
}

void NPCProjectileBullet::OnSpawned() {
    if (engine::AudioSource* source = Audio.Get(); source && FireSound)
        source->PlayOneShot(FireSound);
    // The muzzle's orientation: the weapon turns the projectile toward its aim point afterwards.
    dir = transform()->forward();
    currentSpeed = 0.0f;
    DespawnObject(kMaxFlightSeconds);
}

void NPCProjectileBullet::OnDespawned() {
    if (engine::Rigidbody* body = RB.Get()) {
        body->SetVelocity(engine::Vec3::zero);
        body->SetAngularVelocity(engine::Vec3::zero);
    }
    if (engine::Transform* effect = particle.Get()) {
        Pool().Despawn(effect->gameObject(), kEffectReturnSeconds);
    }
    particle.Reset();
}

void NPCProjectileBullet::OnFixedUpdate() {
    Move(engine::Time::fixedDeltaTime);
}

void NPCProjectileBullet::Move(float dt) {
    if (missileType == MissleType::Straight) return;
    engine::Collider* target = targetCollider.Get();
    if (!target) {
        DespawnObject(0.0f);
        return;
    }
    engine::Transform* self = transform();
    const engine::Vector3 position = self->position();

    // Aim at the middle of the target with a sideways weave of up to half of `noise`.
    const float wave = WeaveWave(engine::Time::time);
    const engine::Vector3 aim = target->bounds().Center + noise * (wave - 0.5f) * self->right();

    engine::Vector3 v = aim - position;
    const float m = glm::length(v);
    if (m > 0.0f) v /= m;
    // In the last unit before the target, dip toward it (not normalised again).
    if (m < 1.0f) v += engine::Vector3(0.0f, -0.25f, 0.0f);

    // A target behind the projectile is turned toward at half the rate of one in front.
    const float turn = engine::V3::Angle(self->forward(), v) > 90.0f ? 1.0f : 2.0f;
    const float t = engine::Mathf::Clamp01(turn * dt * seekPrecision);
    dir = SlerpVector(dir, v, t);
    self->SetRotation(engine::Quat::LookRotation(dir));

    currentSpeed = engine::Mathf::Lerp(currentSpeed, speed, dt * acceleration);
    self->SetPosition(position + dir * currentSpeed * dt);
}

void NPCProjectileBullet::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* otherObject = other.gameObject();
    if (!otherObject) return;

    // Scenery in the way: the shot ends on the wall and hurts nobody behind it. Tags are kept
    // once per name, so the test is a pointer compare, not a string compare per contact.
    static const engine::Tag obstacle(kObstacleTag);
    if (otherObject->tag == obstacle) {
        // Straight shots fly on their body's velocity, guided ones along their steering.
        const engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
        engine::Vector3 heading = body ? body->velocity() : engine::Vector3(0.0f);
        if (glm::length(heading) < 0.01f) heading = dir;
        const engine::Vector3 hit = EntryPoint(other.bounds(), transform()->position(), heading);
        if (isExplosive)
            Explode(hit);
        else if (ImpactEffect)
            Pool().Spawn(ImpactEffect, hit, engine::Quat::Identity());
        DespawnObject(0.0f);
        return;
    }

    // Target-layer hit.
    if (otherObject->layer() == LayerIndex) {
        if (isExplosive) {
            engine::Vector3 at = other.transform()->position();
            if (const NPCBehaviour* unit = otherObject->GetComponent<NPCBehaviour>()) {
                const NPCBehaviourType* kind = unit->NPC_BehaviourType.Get();
                if (kind && kind->Fly && kind->HitPoint) at = kind->HitPoint->position();
            }
            Explode(at);
        }
        DamageUnitOn(other);
        DespawnObject(DestroyTime);
    }

    // Bomb step: a bomb goes off on whatever it touches, also right after a target-layer hit.
    if (type == BulletType::Bomb) {
        if (isExplosive) Explode(other.transform()->position());
        DamageUnitOn(other);
        DespawnObject(DestroyTime);
    }
}

void NPCProjectileBullet::Explode(const engine::Vector3& effectAt) {
    RequestCameraShake();
    if (ExplosionEffect) {
        if (engine::GameObject* effect =
                Pool().Spawn(ExplosionEffect, effectAt, engine::Quat::Identity())) {
            // An effect still held from an earlier explosion of this flight stays out; only the
            // latest is handed back when the projectile returns.
            particle = effect->transform();
        }
    }
    ActivateExplosion();
}

void NPCProjectileBullet::DamageUnitOn(engine::Collider& other) const {
    if (NPCBehaviour* unit = other.gameObject()->GetComponent<NPCBehaviour>())
        unit->ReceiveDamage(BulletDamage);
}

void NPCProjectileBullet::ActivateExplosion() {
    // Damage may in turn spawn pooled objects, so the hits are copied out of the query's own
    // buffer first. One scratch list serves every explosion; a nested explosion (none is known
    // today) gets its own.
    static std::vector<engine::Collider*> scratch;
    static int depth = 0;
    std::vector<engine::Collider*> nested;
    std::vector<engine::Collider*>& hits = depth == 0 ? scratch : nested;
    ++depth;
    hits.clear();
    engine::Physics::OverlapSphere(transform()->position(), ExplosionRadius,
                                   static_cast<uint32_t>(LayerMaskVal), hits);
    for (engine::Collider* collider : hits) {
        // A unit with several colliders in the sphere is hit once per collider.
        if (NPCBehaviour* unit = collider->gameObject()->GetComponent<NPCBehaviour>())
            unit->ReceiveDamage(BulletDamage);
    }
    --depth;
    engine::Debug::Log("here exploded");
    DespawnObject(DestroyTime);
}

void NPCProjectileBullet::DespawnObject(float Timer) {
    Pool().Despawn(gameObject(), Timer);
}

}  // namespace game
