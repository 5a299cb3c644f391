// DamageIndicator: a floating damage number. On the pooled number template it runs every time the
// number is taken from the pool "Projectiles": the number turns opaque red, rises to a local
// height of 7 over 1.5 seconds, starts fading at 60 % of the rise (a 1-second fade, so it is still
// partly visible when it goes) and returns to the pool, under the pools' holder, 1.5 seconds after
// its hit. Every use starts opaque, whatever the previous one ended at.
//
// Units also carry a child with this component to mark where numbers belong; the unit switches
// that child off at initialisation, so it never rises there.
//
// Cost per hit: one pooled instance, one tween sequence and one fade tween; no allocation once
// the pool is warm (each instance copies its material once, when it is built). Both tweens are
// cosmetic (engine/tween/Tween.h): headless, where nobody sees a number, they cost a clock
// reading per frame, and the number still goes back to the pool 1.5 seconds after its hit.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class DamageIndicator : public engine::Behaviour {
public:
    static constexpr float kRiseToHeight = 7.0f;      // local height at the end of the rise
    static constexpr float kRiseSeconds = 1.5f;       // also when the number goes back
    static constexpr float kFadeFromFraction = 0.6f;  // of the rise
    static constexpr float kFadeSeconds = 1.0f;

    engine::Ref<engine::MeshRenderer> tMesh;
    bool faderStarted = false;
    engine::Ref<engine::Transform> Pool;  // the pools' holder object

    void OnCreate() override;
    void OnSpawned() override;
    void OnDespawned() override;

private:
    void StartFade();
    void StopTweens();
    void SetAlpha(float alpha);

    engine::TweenSequence rise_;
    engine::Tween fade_;
};

}  // namespace game
