// ParticleSystem: a small effect for hits, blood, explosions and muzzle flashes. Play() emits a
// burst of `burstCount` particles from the object's position into a cone around its forward
// direction (180 degrees = every direction); each lives `lifetime` seconds, starts at `speed`,
// falls with `gravity` and blends from startColor to endColor. With `looping`, `rate` more per
// second follow until Stop(). Particles move in world space and are drawn as camera-facing sprites.
// The number of live particles in the whole scene is capped by the quality level's budget
// (QualitySettings); what would exceed it is not emitted. Simulation runs headless too, with its
// own seeded generator so that effects never change the battle's random sequence.
//
// Timing and cost: the systems that have something to do (particles alive, emitting, or a play
// pending) are stepped once per frame after every OnUpdate, in the order they became busy; a
// system with nothing to do costs nothing per frame (a pooled explosion's layers idle for most
// of the time it is out).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;       // s
    float lifetime = 1.0f;  // s [> 0]
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem();
    ~ParticleSystem() override;
    RendererKind kind() const override { return RendererKind::Particles; }
    Bounds bounds() const override;

    int burstCount = 20;             // particles per Play() [>= 0]
    float lifetime = 1.0f;           // s [> 0]
    float lifetimeVariation = 0.3f;  // fraction of lifetime, random +/- [0..1]
    float speed = 5.0f;              // units/s at emission [>= 0]
    float speedVariation = 0.3f;     // fraction of speed, random +/- [0..1]
    float spreadAngle = 180.0f;      // degrees from forward [0..180]
    float gravity = 1.0f;            // multiple of 9.81 units/s^2 downward
    float startSize = 0.3f;          // world units
    float endSize = 0.1f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    bool looping = false;
    float rate = 0.0f;  // particles/s while looping [>= 0]
    // Plays at the first update after each enabling (fields set right after AddComponent count);
    // pooled effects replay each time they are taken.
    bool playOnEnable = true;
    bool additive = false;           // glow (flashes, sparks) instead of blending
    std::shared_ptr<Sprite> sprite;  // nullptr = a soft dot

    void Play();   // burst now, and start the looping emission
    void Stop();   // no more emission; live particles finish
    void Clear();  // removes every live particle
    void Emit(int count);
    bool isPlaying() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour and size of a particle now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    // Live particles of every system (what the budget counts).
    static int LiveParticleCount();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ParticleRuntime;
    static constexpr uint32_t kIdle = ~0u;
    // Ages and moves the particles by one frame, plays a pending play, emits the looping rate.
    void Step();
    bool Busy() const { return playPending_ || playing_ || !particles_.empty(); }
    void MarkBusy();   // into the stepped list, if not there
    void MarkIdle();   // out of it
    float NextUnit();  // 0..1
    std::vector<Particle> particles_;
    uint32_t rng_;
    float emitCarry_ = 0.0f;
    uint32_t busyIndex_ = kIdle;  // place in the stepped list
    bool playing_ = false;
    bool playPending_ = false;
};

}  // namespace engine
