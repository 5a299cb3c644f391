#include "content/ShotsAndEffects.h"

#include "content/CombatSounds.h"
#include "content/Effects.h"
#include "content/PrimitiveSoldier.h"
#include "content/UnitParts.h"
#include "content/UnitTemplates.h"
#include "content/VehicleTemplates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/units/DamageIndicator.h"
#include "game/battle/Despawn.h"
#include "game/battle/DespawnItself.h"
#include "game/units/DestroyObject.h"
#include "game/battle/NPCManager.h"
#include "game/units/NPCProjectileBullet.h"
#include "game/units/rayshoot.h"
#include "game/vehicles/ExploisonSound.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using game::NPCProjectileBullet;

namespace {

// Damage numbers and badges farther than this from the camera (world units) are not drawn: at
// that distance they are a few pixels of noise over a crowd.
constexpr float kDamageNumberDistance = 120.0f;

// A projectile body: a small trigger that moves with a rigid body. Shots lie on the projectile
// layers, which do not meet each other, and each side's shots pass that side's units: a shot
// reacts only to its target layer and to scenery, so the thousands of shots of a mass battle
// pair up only with what they can hit. A bomb, which reacts to anything it touches, keeps the
// layer it is given when thrown, and a fuse (a second trigger, armed by the weapon) for its own
// side's shots.
NPCProjectileBullet* ProjectileBody(GameObject& root, float radius, bool gravity,
                                    bool shot = true) {
    if (shot) root.SetLayer(engine::Layers::kProjectile);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetUseGravity(gravity);
    auto* trigger = root.AddComponent<engine::SphereCollider>();
    trigger->SetRadius(radius);
    trigger->SetIsTrigger(true);
    return root.AddComponent<NPCProjectileBullet>();
}

}  // namespace

void RegisterCombatEffectTemplates() {
    RegisterEffectTemplates();
    engine::Templates::Register(kBulletTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Tracer", PrimitiveType::Capsule, {}, {0.06f, 0.06f, 0.3f},
              Color{1.0f, 0.85f, 0.3f, 1.0f}, engine::BlendMode::Additive);
        auto* shot = ProjectileBody(root, 0.15f, false);
        shot->missileType = NPCProjectileBullet::MissleType::Straight;
        shot->DestroyTime = 0.0f;  // gone at the first hit
        shot->ImpactEffect = engine::Templates::Find(kImpactTemplate);
    });
    engine::Templates::Register(kSmgBulletTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Tracer", PrimitiveType::Capsule, {}, {0.05f, 0.05f, 0.2f},
              Color{1.0f, 0.7f, 0.2f, 1.0f}, engine::BlendMode::Additive);
        auto* shot = ProjectileBody(root, 0.12f, false);
        shot->missileType = NPCProjectileBullet::MissleType::Straight;
        shot->DestroyTime = 0.0f;
        shot->ImpactEffect = engine::Templates::Find(kImpactTemplate);
    });
    engine::Templates::Register(kRocketTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Rocket", PrimitiveType::Cylinder, {}, {0.12f, 0.25f, 0.12f},
              Color{0.4f, 0.45f, 0.35f, 1.0f})
            ->transform()
            ->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        Shape(*root.transform(), "Flame", PrimitiveType::Sphere, {0.0f, 0.0f, -0.3f},
              {0.15f, 0.15f, 0.25f}, Color{1.0f, 0.5f, 0.1f, 1.0f}, engine::BlendMode::Additive);
        auto* rocket = ProjectileBody(root, 0.2f, false);
        rocket->missileType = NPCProjectileBullet::MissleType::Guided;
        rocket->speed = 14.0f;
        rocket->acceleration = 2.0f;
        rocket->seekPrecision = 1.3f;
        rocket->noise = 1.5f;
        rocket->isExplosive = true;
        rocket->ExplosionRadius = 2.5f;
        rocket->ExplosionEffect = engine::Templates::Find(kExplosionTemplate);
        rocket->DestroyTime = 0.0f;
    });
    engine::Templates::Register(kShellTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Shell", PrimitiveType::Sphere, {}, {0.3f, 0.3f, 0.3f},
              Color{0.2f, 0.2f, 0.2f, 1.0f});
        auto* shell = ProjectileBody(root, 0.25f, false);
        shell->missileType = NPCProjectileBullet::MissleType::Straight;
        shell->isExplosive = true;
        shell->ExplosionRadius = 4.0f;
        shell->ExplosionEffect = engine::Templates::Find(kExplosionTemplate);
        shell->DestroyTime = 0.0f;
    });
    engine::Templates::Register(kBombTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Bomb", PrimitiveType::Sphere, {}, {0.3f, 0.3f, 0.3f},
              Color{0.15f, 0.25f, 0.1f, 1.0f});
        auto* bomb = ProjectileBody(root, 0.2f, true, false);
        GameObject* fuse = GameObject::Create(NPCProjectileBullet::kFuseName, root.transform());
        auto* fuseTrigger = fuse->AddComponent<engine::SphereCollider>();
        fuseTrigger->SetRadius(0.2f);
        fuseTrigger->SetIsTrigger(true);
        fuseTrigger->SetEnabled(false);
        bomb->type = NPCProjectileBullet::BulletType::Bomb;
        bomb->missileType = NPCProjectileBullet::MissleType::Straight;
        bomb->isExplosive = true;
        bomb->ExplosionRadius = 3.0f;
        bomb->ExplosionEffect = engine::Templates::Find(kExplosionTemplate);
        bomb->DestroyTime = 0.0f;
    });
    engine::Templates::Register(kBeamTemplate, [](GameObject& root) {
        // No body and no collider: the weapon deals the beam's damage itself.
        auto* line = root.AddComponent<engine::LineRenderer>();
        line->SetPositionCount(2);
        line->startWidth = 0.08f;
        line->endWidth = 0.04f;
        line->startColor = Color{0.4f, 0.9f, 1.0f, 1.0f};
        line->endColor = Color{0.9f, 1.0f, 1.0f, 0.6f};
        auto* beam = root.AddComponent<game::rayshoot>();
        beam->Trail = line;
        root.AddComponent<NPCProjectileBullet>();
    });
    engine::Templates::Register(kMuzzleFlashTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Flash", PrimitiveType::Sphere, {}, {0.25f, 0.25f, 0.35f},
              Color{1.0f, 0.9f, 0.5f, 1.0f}, engine::BlendMode::Additive);
        AddMuzzleSparks(root);
    });
    engine::Templates::Register(kHitEffectTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Spray", PrimitiveType::Sphere, {}, {0.3f, 0.3f, 0.3f},
              Color{0.75f, 0.05f, 0.05f, 0.8f});
        AddBloodSpray(root);
    });
    engine::Templates::Register(kBloodSplatTemplate, [](GameObject& root) {
        // The sprite lies on the ground; the pooled root keeps no rotation of its own.
        GameObject* decal = GameObject::Create("Decal", root.transform());
        decal->transform()->SetLocalPosition({0.0f, 0.02f, 0.0f});
        decal->transform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto* sprite = decal->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::Sprite::Dot();
        sprite->color = Color{0.55f, 0.02f, 0.02f, 1.0f};
        // A mass battle leaves many splats; they go after the component's own 2 s instead of
        // fading for minutes.
        root.AddComponent<game::Despawn>()->DespawnThis = true;
    });
    engine::Templates::Register(kExplosionTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Fireball", PrimitiveType::Sphere, {}, {2.0f, 2.0f, 2.0f},
              Color{1.0f, 0.55f, 0.1f, 0.9f}, engine::BlendMode::Additive);
        AddExplosionFire(root);
        // Its bang plays again every time the pool hands it out.
        auto* bang = root.AddComponent<engine::AudioSource>();
        bang->playOnAwake = false;
        MakeUnitSourceSpatial(*bang);
        // Silent where the game's sounds are not made (the headless battle command).
        if (engine::AudioClip::Exists("Explosion"))
            bang->clip = engine::AudioClip::Find("Explosion");
        root.AddComponent<game::ExploisonSound>();
        // The projectile hands back only its latest explosion; this returns any other one.
        root.AddComponent<game::DespawnItself>();
    });
    engine::Templates::Register(kDeathPuffTemplate, [](GameObject& root) {
        Shape(*root.transform(), "Dust", PrimitiveType::Sphere, {0.0f, 0.4f, 0.0f},
              {1.2f, 0.6f, 1.2f}, Color{0.6f, 0.55f, 0.5f, 0.6f});
        root.AddComponent<game::DespawnItself>();
    });
    engine::Templates::Register(kDamageNumberTemplate, [](GameObject& root) {
        // Shown at the unit's x and z at this height.
        root.transform()->SetLocalPosition({0.0f, 2.8f, 0.0f});
        auto* text = root.AddComponent<engine::TextMesh>();
        text->text = "-0";
        text->characterSize = 0.45f;
        text->cullDistance = kDamageNumberDistance;
        // The number's colour and fade live on this renderer's material (the text stays white).
        auto* look = root.AddComponent<engine::MeshRenderer>(
            engine::Material::Create(Color{1.0f, 0.0f, 0.0f, 1.0f}, "DamageNumber"));
        look->castShadows = false;
        root.AddComponent<game::DamageIndicator>();
    });
    if (!engine::Templates::Exists(kRetreatMarkerTemplate)) {
        engine::Templates::Register(kRetreatMarkerTemplate, [](GameObject& root) {
            root.AddComponent<game::DestroyObject>();
        });
    }
}

void ConfigureCombatLayers() {
    engine::Physics::IgnoreLayerCollision(engine::Layers::kTeamA, engine::Layers::kTeamA);
    engine::Physics::IgnoreLayerCollision(engine::Layers::kTeamB, engine::Layers::kTeamB);
    // Shots pass each other and their own side; a fuse meets only its side's shots.
    using engine::Layers::kProjectile, engine::Layers::kTeamAShot, engine::Layers::kTeamBShot;
    for (int a : {kProjectile, kTeamAShot, kTeamBShot})
        for (int b : {kProjectile, kTeamAShot, kTeamBShot})
            engine::Physics::IgnoreLayerCollision(a, b);
    engine::Physics::IgnoreLayerCollision(kTeamAShot, engine::Layers::kTeamA);
    engine::Physics::IgnoreLayerCollision(kTeamBShot, engine::Layers::kTeamB);
    for (int layer = 0; layer < engine::Layers::kCount; ++layer) {
        if (layer != kTeamAShot)
            engine::Physics::IgnoreLayerCollision(engine::Layers::kTeamAFuse, layer);
        if (layer != kTeamBShot)
            engine::Physics::IgnoreLayerCollision(engine::Layers::kTeamBFuse, layer);
    }
    for (int layer = 0; layer < engine::Layers::kCount; ++layer)
        if (layer != engine::Layers::kGround)
            engine::Physics::IgnoreLayerCollision(kRagdollLayer, layer);
}

void ConfigureCombatManager(game::NPCManager& manager) {
    manager.BloodSplat = {engine::Templates::Find(kBloodSplatTemplate)};
    manager.offsetPoint = engine::Templates::Find(kRetreatMarkerTemplate);
}

void PreloadCombatPool(int count) {
    engine::SpawnPool& pool = engine::PoolManager::Pools(NPCProjectileBullet::kPoolName);
    for (const char* name :
         {kBulletTemplate, kSmgBulletTemplate, kRocketTemplate, kShellTemplate, kBombTemplate,
          kBeamTemplate, kMuzzleFlashTemplate, kHitEffectTemplate, kBloodSplatTemplate,
          kExplosionTemplate, kDeathPuffTemplate, kDamageNumberTemplate}) {
        if (engine::Template t = engine::Templates::Find(name)) pool.Preload(t, count);
    }
}

}  // namespace game
