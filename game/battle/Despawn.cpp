/*
 * Runs a decal from spawn to return: the sprite is looked up once at creation, and each spawn then
 * either books one delayed return or starts the fading routine.
 */
#include "game/battle/Despawn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/SpriteRenderer.h"
#include "game/units/NPCProjectileBullet.h"

namespace game {

namespace {
engine::SpawnPool& Pool() {
    return engine::PoolManager::Pools(NPCProjectileBullet::kPoolName);
}
}  // namespace

void Despawn::OnCreate() {
    rend = gameObject()->GetComponentInChildren<engine::SpriteRenderer>();
}

void Despawn::OnSpawned() {
    engine::SpriteRenderer* sprite = rend.Get();
    if (!sprite) return;
    // A reused decal still has its faded alpha, below 0.3, which would send it back on the
    // routine's first check.
    sprite->color.a = 1.0f;
    if (DespawnThis) {
        Pool().Despawn(gameObject(), time);
        return;
    }
    StartRoutine(BlendAlpha(delay));
}

engine::Routine Despawn::BlendAlpha(float delaySeconds) {
    for (;;) {
        engine::SpriteRenderer* sprite = rend.Get();
        if (!sprite) co_return;
        if (sprite->color.a < kFadeOutAlpha) {
            Pool().Despawn(gameObject());
            co_return;
        }
        co_await engine::WaitForSeconds(delaySeconds);
        // The sprite may have been destroyed during the wait, so the reference is resolved again
        // before use.
        sprite = rend.Get();
        if (!sprite) co_return;
        sprite->color = engine::Color{1.0f, 1.0f, 1.0f, sprite->color.a - engine::Time::deltaTime};
    }
}

}  // namespace game
