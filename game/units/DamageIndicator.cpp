#include "game/units/DamageIndicator.h"

#include "engine/core/GameObject.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/units/NPCProjectileBullet.h"

namespace game {

namespace {

engine::SpawnPool& Numbers() {
    return engine::PoolManager::Pools(NPCProjectileBullet::kPoolName);
}

}  // namespace

void DamageIndicator::OnCreate() {
    tMesh = GetComponent<engine::MeshRenderer>();
    // This number's own material, copied now so that a preloaded pool copies nothing per hit.
    if (engine::MeshRenderer* mesh = tMesh.Get()) mesh->material();
    Pool = Numbers().group();
}

void DamageIndicator::OnSpawned() {
    StopTweens();
    faderStarted = false;
    if (engine::MeshRenderer* mesh = tMesh.Get()) mesh->material()->color = {1, 0, 0, 1};

    rise_ = engine::Tweens::Sequence(gameObject());
    rise_.SetCosmetic();
    rise_.Append(engine::Tweens::MoveLocalY(transform(), kRiseToHeight, kRiseSeconds)
                     .SetEase(engine::Ease::OutQuad));
    rise_.OnUpdate([this](float fraction) {
        if (fraction >= kFadeFromFraction && !faderStarted) StartFade();
    });
    rise_.OnComplete([this] { Numbers().Despawn(gameObject(), Pool.Get()); });
}

// A number that leaves the pool early (a scene reset, another owner) takes its tweens with it, so
// they cannot reach into its next use.
void DamageIndicator::OnDespawned() {
    StopTweens();
}

void DamageIndicator::StartFade() {
    faderStarted = true;
    engine::MeshRenderer* mesh = tMesh.Get();
    if (!mesh) return;
    const float from = mesh->material()->color.a;
    fade_ = engine::Tweens::Value(
        from, 0.0f, kFadeSeconds, [this](float a) { SetAlpha(a); }, gameObject());
    fade_.SetCosmetic();
}

void DamageIndicator::SetAlpha(float alpha) {
    if (engine::MeshRenderer* mesh = tMesh.Get()) mesh->material()->color.a = alpha;
}

void DamageIndicator::StopTweens() {
    if (rise_.IsActive()) rise_.Cancel();
    if (fade_.IsActive()) fade_.Cancel();
}

}  // namespace game
