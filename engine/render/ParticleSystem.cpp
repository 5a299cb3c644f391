#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"

namespace engine {

namespace {
int gLiveParticles = 0;
uint32_t gSeedCounter = 0x9E3779B9u;
constexpr float kGravity = 9.81f;
}  // namespace

// Steps the busy systems once per frame (the engine's Update phase, after every OnUpdate).
class ParticleRuntime final : public EngineService {
public:
    ParticleRuntime() { current_ = this; }
    ~ParticleRuntime() override {
        for (ParticleSystem* p : busy_)
            if (p) p->busyIndex_ = ParticleSystem::kIdle;
        if (current_ == this) current_ = nullptr;
    }
    // The runtime, made on first use; nullptr while the engine is tearing its services down.
    static ParticleRuntime* Current() { return current_; }
    static ParticleRuntime& Get() {
        return current_ ? *current_ : Engine::Get().Service<ParticleRuntime>();
    }

    void Add(ParticleSystem* p) {
        p->busyIndex_ = static_cast<uint32_t>(busy_.size());
        busy_.push_back(p);
    }
    void Remove(ParticleSystem* p) {
        busy_[p->busyIndex_] = nullptr;  // squeezed out after the next walk
        p->busyIndex_ = ParticleSystem::kIdle;
        ++holes_;
    }

    void Update() override {
        // Systems only touch their own particles here, so none joins or leaves during the walk
        // except the one being stepped. Every system listed is switched on: one switched off
        // leaves (OnDisable), and one played while off joins when it is switched on.
        for (size_t i = 0; i < busy_.size(); ++i) {
            if (i + kAhead < busy_.size() && busy_[i + kAhead])
                __builtin_prefetch(busy_[i + kAhead]);
            ParticleSystem* p = busy_[i];
            if (!p) continue;
            p->Step();
            if (!p->Busy()) Remove(p);
        }
        if (holes_ > 0) {
            size_t n = 0;
            for (ParticleSystem* p : busy_) {
                if (!p) continue;
                p->busyIndex_ = static_cast<uint32_t>(n);
                busy_[n++] = p;
            }
            busy_.resize(n);
            holes_ = 0;
        }
    }

private:
    static constexpr size_t kAhead = 4;
    static inline ParticleRuntime* current_ = nullptr;
    std::vector<ParticleSystem*> busy_;  // in the order they became busy; nullptr: left
    size_t holes_ = 0;
};

void ParticleSystem::MarkBusy() {
    // A system that is off holds what it has, unstepped, until it is switched on (OnEnable).
    if (busyIndex_ == kIdle && isActiveAndEnabled()) ParticleRuntime::Get().Add(this);
}

void ParticleSystem::MarkIdle() {
    if (busyIndex_ == kIdle) return;
    if (ParticleRuntime* rt = ParticleRuntime::Current()) rt->Remove(this);
    busyIndex_ = kIdle;
}

ParticleSystem::ParticleSystem() : rng_(gSeedCounter += 0x6D2B79F5u) {
    castShadows = false;
    receiveShadows = false;
}

ParticleSystem::~ParticleSystem() {
    Clear();
    MarkIdle();
}

int ParticleSystem::LiveParticleCount() {
    return gLiveParticles;
}

float ParticleSystem::NextUnit() {
    // xorshift32: tiny, fast, and independent of engine::Random.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    const int budget = QualitySettings::particleBudget();
    count = std::min(count, budget - gLiveParticles);
    if (count <= 0) return;
    const Vector3 origin = transform()->position();
    const Quaternion rot = transform()->rotation();
    const float cone = std::clamp(spreadAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    for (int i = 0; i < count; ++i) {
        // Uniform direction in a cone around +Z: cos(theta) uniform in [cos(cone), 1].
        const float cosT = 1.0f - NextUnit() * (1.0f - std::cos(cone));
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = NextUnit() * 2.0f * Mathf::PI;
        const Vector3 dir = rot * Vector3(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
        Particle p;
        p.position = origin;
        p.velocity = dir * (speed * (1.0f + speedVariation * (NextUnit() * 2.0f - 1.0f)));
        p.lifetime =
            std::max(0.01f, lifetime * (1.0f + lifetimeVariation * (NextUnit() * 2.0f - 1.0f)));
        particles_.push_back(p);
    }
    gLiveParticles += count;
    MarkBusy();
}

void ParticleSystem::Play() {
    playPending_ = false;
    playing_ = looping;
    emitCarry_ = 0.0f;
    Emit(burstCount);
    if (playing_) MarkBusy();
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    gLiveParticles -= static_cast<int>(particles_.size());
    particles_.clear();
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    playPending_ = playOnEnable;
    if (Busy()) MarkBusy();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    playPending_ = false;
    Stop();
    Clear();
    MarkIdle();
}

void ParticleSystem::OnDestroy() {
    Clear();
    MarkIdle();
}

void ParticleSystem::Step() {
    if (playPending_) {
        playPending_ = false;
        if (playOnEnable) Play();
    }
    const float dt = Time::deltaTime;
    const Vector3 fall(0.0f, -kGravity * gravity * dt, 0.0f);
    // Age and move; removal swaps with the last, so index i is looked at again.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            --gLiveParticles;
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        ++i;
    }
    if (playing_ && rate > 0.0f) {
        emitCarry_ += rate * dt;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return Color{startColor.r + (endColor.r - startColor.r) * t,
                 startColor.g + (endColor.g - startColor.g) * t,
                 startColor.b + (endColor.b - startColor.b) * t,
                 startColor.a + (endColor.a - startColor.a) * t};
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * t;
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return PointBounds(transform()->position());
    Bounds b = PointBounds(particles_[0].position);
    for (const Particle& p : particles_) Encapsulate(b, p.position);
    b.Size += Vector3(2.0f * std::max(startSize, endSize));
    return b;
}

}  // namespace engine
