// NPCProjectileBullet: an arrow, shell, rocket, bomb or beam taken from the pool "Projectiles".
// The weapon that takes it sets its damage, target and the enemy team's layers and gives it its
// launch impulse (NPCWeapon.h); from then on it flies on its own:
//   - Straight: moved by the physics engine only (launch impulse, gravity if the template asks).
//   - Guided: every physics step it steers toward the centre of its target collider's bounds with
//     a sideways weave (a 2-second triangle wave of `noise` amplitude), turning at half rate when
//     the target is behind it, and moves its own transform at a speed that eases toward `speed`
//     (the launch impulse still carries the body as well).
// On touching a collider of the layer `LayerIndex` it damages the unit on that collider's object,
// explodes when `isExplosive` (area damage to every collider of `LayerMaskVal` in the sphere, one
// hit per collider) and asks to go back to the pool. A Bomb also runs that explosion step for
// every other collider it touches, so a bomb on an enemy explodes twice.
//
// Every projectile returns to the pool at the latest 2 seconds after it was taken; several return
// requests per flight are normal (the pool keeps the first that comes due for that flight only).
// When it returns, its velocities are zeroed and the explosion effect it left behind goes back to
// the pool 0.5 seconds later.
//
// Cost: no allocation per shot once the pool is warm; a guided step is a handful of vector
// operations. Refuses nothing: a missing target collider sends a guided projectile home at once.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "game/units/UnitLinks.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class NPCProjectileBullet : public engine::Behaviour {
public:
    enum class BulletType : int32_t { Arrow_Rock = 0, Caster = 1, Bomb = 2 };
    enum class MissleType : int32_t { Guided = 0, Straight = 1 };

    // The pool every projectile, effect, splat and damage number belongs to.
    static constexpr const char* kPoolName = "Projectiles";
    // Solid scenery (buildings, containers, parked cars) carries this tag: a projectile that
    // touches it stops there, an explosive one goes off where it hit.
    static constexpr const char* kObstacleTag = "Obstacle";
    // A bomb's second trigger, a child object: it meets its own side's shots, which pass that
    // side's units and the bomb's own trigger (NPCWeapon::ConfigureLayers).
    static constexpr const char* kFuseName = "Fuse";
    // Longest flight: every launch asks to come back after this many seconds.
    static constexpr float kMaxFlightSeconds = 2.0f;
    // An explosion effect goes back to the pool this long after its projectile returned.
    static constexpr float kEffectReturnSeconds = 0.5f;

    // --- set by the weapon on every launch ---
    float BulletDamage = 10.0f;  // direct hit and each unit caught by the explosion
    std::string CollisionMask;   // "TeamA" or "TeamB": layer name of the enemy team
    int LayerMaskVal = 0;        // bit mask of the enemy layer, for the explosion query
    int LayerIndex = 3;          // layer a touched collider must lie on to count as a hit
    engine::Ref<engine::GameObject> targetObject;
    engine::Ref<engine::Collider> targetCollider;  // a guided projectile homes on its bounds

    // --- template ---
    float DestroyTime = 2.0f;  // s between a hit and the return to the pool [>= 0]
    AudioClipRef FireSound;    // played once per launch
    BulletType type = BulletType::Arrow_Rock;
    MissleType missileType = MissleType::Straight;
    float acceleration = 1.0f;   // 1/s, rate of approach to `speed` (guided)
    float seekPrecision = 1.3f;  // turn rate factor (guided)
    float noise = 0.0f;          // world units, full sideways weave (guided)
    float speed = 10.0f;         // units/s, cruise speed (guided)
    bool isExplosive = false;
    engine::Template ExplosionEffect;  // optional
    engine::Template ImpactEffect;     // optional: shown where a shot ends on scenery
    float ExplosionRadius = 0.0f;      // world units

    // --- runtime ---
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::Transform> Self;
    engine::Vector3 dir{0.0f, 0.0f, 1.0f};  // flight direction of a guided projectile (unit)
    float currentSpeed = 0.0f;
    engine::Ref<engine::Rigidbody> RB;
    AudioSourceLink Audio;
    engine::Ref<engine::Transform> particle;  // effect left by the last explosion

    // Guided steering for one physics step of `dt` seconds (OnFixedUpdate calls it).
    void Move(float dt);
    void ActivateExplosion();
    // Back to the pool "Projectiles" after `Timer` seconds of game time (0: at once).
    void DespawnObject(float Timer);

    // The triangle wave of game time the weave follows: 0 → 1 → 0 over 2 seconds.
    static float WeaveWave(float time);

    void OnCreate() override;
    void OnSpawned() override;
    void OnDespawned() override;
    void OnFixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Camera shake request, effect at `effectAt`, then the area damage.
    void Explode(const engine::Vector3& effectAt);
    void DamageUnitOn(engine::Collider& other) const;
};

}  // namespace game
