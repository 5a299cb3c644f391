// Despawn: a pooled sprite decal (a blood splat) that goes back to the pool "Projectiles" by
// itself. With `DespawnThis` it returns after `time` seconds at full alpha. Otherwise it fades:
// every `delay` seconds its sprite turns white with the alpha lowered by one frame's duration,
// and it returns once the alpha is below 0.3 (at 60 frames per second that is 43 steps, 43 ×
// `delay` seconds). An object without a sprite renderer does nothing.
//
// Cost: a returning splat is one pooled return; a fading splat runs one timed routine per use.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class Despawn : public engine::Behaviour {
public:
    static constexpr float kFadeOutAlpha = 0.3f;

    bool DespawnThis = false;
    float time = 2.0f;   // s before a DespawnThis splat returns [>= 0]
    float delay = 2.5f;  // s between two fading steps [>= 0]
    engine::Ref<engine::SpriteRenderer> rend;

    engine::Routine BlendAlpha(float delaySeconds);

    void OnCreate() override;
    void OnSpawned() override;
};

}  // namespace game
