// Effects: the particle layers of the pooled combat effects -- sparks at the muzzle, a spray of
// blood on a hit, sparks and dust where a shot strikes scenery, fire, debris and a lingering smoke
// cloud for explosions, and the smoke of a burning wreck. Each layer is a ParticleSystem on the
// pooled template, so it replays every time the pool hands the effect out, draws within the
// quality level's particle budget, and allocates nothing once its pool is warm.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

inline constexpr const char* kImpactTemplate = "fx_impact";  // a shot on scenery
inline constexpr const char* kSmokeTemplate = "fx_smoke";    // what an explosion leaves

// Takes another pooled effect (its smoke, say) at its own position each time the pool hands this
// one out; the follower returns by itself, so it may outlive this effect.
class SpawnFollower : public engine::Behaviour {
public:
    engine::Template Follower;
    void OnSpawned() override;
};

// Dust kicked up behind a running mount or a driving vehicle: emission follows the object's own
// ground speed, none below a walk. Cost: one distance per frame.
class RunDust : public engine::Behaviour {
public:
    static constexpr float kStartSpeed = 3.0f;    // units/s before any dust rises
    static constexpr float kPerUnitSpeed = 2.5f;  // particles/s per unit/s above that
    engine::Ref<engine::ParticleSystem> Dust;
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Vector3 last_{0.0f};
};

void AddRunDust(engine::GameObject& root);
void AddMuzzleSparks(engine::GameObject& root);
void AddBloodSpray(engine::GameObject& root);
void AddExplosionFire(engine::GameObject& root);
// A looping smoke column from a wreck or a burning body; runs while its object is active.
void AddWreckSmoke(engine::GameObject& root);

// Registers fx_impact and fx_smoke (idempotent).
void RegisterEffectTemplates();

}  // namespace game
