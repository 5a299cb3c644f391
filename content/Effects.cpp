/*
 * Builds combat effects by hanging ParticleSystem children on a root object and setting their
 * fields; the layers are not played from here. Two small behaviours add what a fixed setup cannot:
 * RunDust sets its layer's rate from measured speed each frame, and SpawnFollower spawns a second
 * effect when its own object is spawned. The explosion uses the latter to leave smoke, looking the
 * template up by name, so RegisterEffectTemplates should run before AddExplosionFire.
 */
#include "content/Effects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/DespawnItself.h"
#include "game/units/NPCProjectileBullet.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;

namespace {

// One particle layer under `root`, named for what it shows.
ParticleSystem* Layer(GameObject& root, const char* name) {
    GameObject* go = GameObject::Create(name, root.transform());
    return go->AddComponent<ParticleSystem>();
}

// A narrow spread gives a jet, as the muzzle's 20 does, while impacts and explosions pass 180 to
// throw sparks all round.
void Sparks(GameObject& root, int count, float speed, float spread) {
    ParticleSystem* p = Layer(root, "Sparks");
    p->burstCount = count;
    p->lifetime = 0.25f;
    p->speed = speed;
    p->spreadAngle = spread;
    p->gravity = 0.6f;
    p->startSize = 0.12f;
    p->endSize = 0.02f;
    p->startColor = Color{1.0f, 0.92f, 0.55f, 1.0f};
    p->endColor = Color{1.0f, 0.45f, 0.1f, 0.0f};
    p->additive = true;
}

// Each puff grows from half of `size` to all of it, 0.35 to 0.7 for an impact, and keeps its
// colour while its alpha falls to zero.
void Dust(GameObject& root, int count, float size, float life, const Color& c) {
    ParticleSystem* p = Layer(root, "Dust");
    p->burstCount = count;
    p->lifetime = life;
    p->speed = 1.2f;
    p->spreadAngle = 70.0f;
    p->gravity = -0.03f;  // drifts up a little
    p->startSize = size * 0.5f;
    p->endSize = size;
    p->startColor = c;
    p->endColor = Color{c.r, c.g, c.b, 0.0f};
}

}  // namespace

// The follower comes from the same named pool group that NPCProjectileBullet uses. It is placed at
// this object's position without its rotation, and an empty Follower means nothing is spawned.
void SpawnFollower::OnSpawned() {
    if (!Follower) return;
    engine::PoolManager::Pools(NPCProjectileBullet::kPoolName)
        .Spawn(Follower, transform()->position(), engine::Quat::Identity());
}

// Without this the first update would measure a jump from the origin and throw up a burst of dust.
void RunDust::OnStart() {
    last_ = transform()->position();
}

void RunDust::OnUpdate() {
    ParticleSystem* dust = Dust.Get();
    if (!dust) return;
    const engine::Vector3 now = transform()->position();
    const float dt = engine::Time::deltaTime;
    // Height is left out, so falling or climbing raises no dust. A frame of zero length counts as
    // standing still, which also avoids dividing by zero.
    const float speed =
        dt > 0.0f ? glm::length(engine::Vector3(now.x - last_.x, 0.0f, now.z - last_.z)) / dt
                  : 0.0f;
    last_ = now;
    // At 7 units/s this gives (7 - 3) * 2.5 = 10 particles/s; at 3 or less it gives none.
    dust->rate = speed > kStartSpeed ? (speed - kStartSpeed) * kPerUnitSpeed : 0.0f;
}

void AddRunDust(GameObject& root) {
    ParticleSystem* p = Layer(root, "RunDust");
    // Low and behind the object, whose forward is +z; the turn of 180 below sends the dust away
    // from it.
    p->transform()->SetLocalPosition({0.0f, 0.15f, -0.6f});
    p->transform()->SetLocalEulerAngles({-30.0f, 180.0f, 0.0f});  // back and up
    // No burst and no rate to begin with: the layer loops but stays empty until RunDust raises the
    // rate.
    p->burstCount = 0;
    p->looping = true;
    p->rate = 0.0f;
    p->lifetime = 1.1f;
    p->speed = 1.2f;
    p->spreadAngle = 40.0f;
    p->gravity = -0.02f;
    p->startSize = 0.35f;
    p->endSize = 1.2f;
    p->startColor = Color{0.55f, 0.50f, 0.44f, 0.45f};
    p->endColor = Color{0.60f, 0.56f, 0.50f, 0.0f};
    root.AddComponent<RunDust>()->Dust = p;
}

void AddMuzzleSparks(GameObject& root) {
    Sparks(root, 6, 7.0f, 20.0f);
}

void AddBloodSpray(GameObject& root) {
    ParticleSystem* p = Layer(root, "Blood");
    p->burstCount = 10;
    p->lifetime = 0.45f;
    p->speed = 3.0f;
    p->spreadAngle = 60.0f;
    p->gravity = 1.0f;
    p->startSize = 0.14f;
    p->endSize = 0.06f;
    p->startColor = Color{0.70f, 0.02f, 0.02f, 1.0f};
    p->endColor = Color{0.40f, 0.0f, 0.0f, 0.0f};
}

void AddExplosionFire(GameObject& root) {
    ParticleSystem* fire = Layer(root, "Fire");
    fire->burstCount = 28;
    fire->lifetime = 0.6f;
    fire->speed = 5.0f;
    fire->spreadAngle = 180.0f;
    fire->gravity = -0.15f;  // hot: rises
    fire->startSize = 1.1f;
    fire->endSize = 0.3f;
    fire->startColor = Color{1.0f, 0.85f, 0.35f, 1.0f};
    fire->endColor = Color{0.9f, 0.2f, 0.05f, 0.0f};
    fire->additive = true;
    // Debris thrown up and out that falls back down within its life.
    ParticleSystem* debris = Layer(root, "Debris");
    debris->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // up
    debris->burstCount = 16;
    debris->lifetime = 1.1f;
    debris->speed = 7.0f;
    debris->spreadAngle = 55.0f;
    debris->gravity = 1.3f;
    debris->startSize = 0.18f;
    debris->endSize = 0.14f;
    debris->startColor = Color{0.16f, 0.14f, 0.12f, 1.0f};
    // Unlike the other layers, debris keeps an alpha of 0.6 to the end, so the pieces stay solid
    // as they fall.
    debris->endColor = Color{0.22f, 0.20f, 0.18f, 0.6f};
    Sparks(root, 20, 9.0f, 180.0f);
    root.AddComponent<SpawnFollower>()->Follower = engine::Templates::Find(kSmokeTemplate);
}

void AddWreckSmoke(GameObject& root) {
    ParticleSystem* p = Layer(root, "Smoke");
    p->transform()->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    p->burstCount = 2;
    p->looping = true;
    // 9 particles/s living 2.6 seconds each keep about 23 in the air once the column has built up.
    p->rate = 9.0f;
    p->lifetime = 2.6f;
    p->speed = 1.6f;
    p->spreadAngle = 14.0f;
    p->gravity = -0.02f;
    p->startSize = 0.5f;
    p->endSize = 2.0f;
    p->startColor = Color{0.12f, 0.12f, 0.12f, 0.75f};
    p->endColor = Color{0.35f, 0.35f, 0.36f, 0.0f};
}

void RegisterEffectTemplates() {
    // Each template is checked by itself, so a call registers whichever is absent and leaves the
    // other as it is.
    if (!engine::Templates::Exists(kSmokeTemplate)) {
        engine::Templates::Register(kSmokeTemplate, [](GameObject& root) {
            ParticleSystem* p = Layer(root, "Smoke");
            p->burstCount = 14;
            p->lifetime = 2.2f;
            p->speed = 1.4f;
            p->spreadAngle = 180.0f;
            p->gravity = -0.04f;
            p->startSize = 1.0f;
            p->endSize = 3.2f;
            p->startColor = Color{0.22f, 0.21f, 0.20f, 0.7f};
            p->endColor = Color{0.45f, 0.44f, 0.42f, 0.0f};
            // The smoke is spawned apart from its explosion, so it carries its own DespawnItself
            // and does not rely on the explosion to remove it.
            root.AddComponent<DespawnItself>();
        });
    }
    if (!engine::Templates::Exists(kImpactTemplate)) {
        engine::Templates::Register(kImpactTemplate, [](GameObject& root) {
            Sparks(root, 8, 5.0f, 180.0f);
            Dust(root, 6, 0.7f, 0.8f, Color{0.55f, 0.52f, 0.48f, 0.55f});
            root.AddComponent<DespawnItself>();
        });
    }
}

}  // namespace game
