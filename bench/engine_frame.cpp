// Per-frame engine overhead: N behaviours that do nothing (they do override every hook, so they
// stay in every loop), and the same with behaviours that override nothing; a battle-like mix
// where most behaviours sit on inactive pooled objects and some come and go every frame; and
// floating-number tweens (a one-step rise sequence and a fade each), stepped and unseen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

class Busy : public Behaviour {
public:
    int n = 0;
    void OnUpdate() override { benchmark::DoNotOptimize(++n); }
    void OnFixedUpdate() override { benchmark::DoNotOptimize(++n); }
    void OnLateUpdate() override { benchmark::DoNotOptimize(++n); }
};
class Idle : public Behaviour {};

template <class B>
void BM_Frame(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Engine::Reset();
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("b")->AddComponent<B>();
    Engine& e = Engine::Get();
    e.RunFrames(3, 1.0f / 300.0f);
    for (auto _ : state) e.Frame(0.02f);  // every frame also runs one fixed step
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}

// range(0) active behaviours among ten times as many on inactive objects; every frame 1 % of
// the active ones go and as many new ones come (units dying, shots leaving the pool).
void BM_FrameMostlyInactive(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Engine::Reset();
    const int active = static_cast<int>(state.range(0));
    for (int i = 0; i < active * 10; ++i) {
        GameObject* idle = GameObject::Create("pooled");
        idle->AddComponent<Busy>();
        idle->SetActive(false);
    }
    std::vector<Ref<GameObject>> live;
    for (int i = 0; i < active; ++i) {
        GameObject* go = GameObject::Create("b");
        go->AddComponent<Busy>();
        live.push_back(go);
    }
    Engine& e = Engine::Get();
    e.RunFrames(3, 1.0f / 300.0f);
    size_t next = 0;
    for (auto _ : state) {
        for (int k = 0; k < active / 100; ++k) {
            Destroy(live[next].Get());
            GameObject* go = GameObject::Create("b");
            go->AddComponent<Busy>();
            live[next] = go;
            next = (next + 1) % live.size();
        }
        e.Frame(1.0f / 300.0f);
    }
    state.SetItemsProcessed(state.iterations() * active);
    Engine::Reset();
}

// range(0) numbers alive at once, each a 1.5 s rise (a sequence of one step) and a 1 s fade
// started at 60 %; range(1): 1 = stepped every frame (seen), 0 = cosmetic and headless.
void BM_FloatingNumbers(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Engine::Reset();
    const int alive = static_cast<int>(state.range(0));
    Tweens::StepCosmeticHeadless(state.range(1) != 0);
    std::vector<Transform*> numbers;
    for (int i = 0; i < alive; ++i) numbers.push_back(GameObject::Create("n")->transform());
    auto rise = [](Transform* t) {
        t->SetLocalPosition({0, 0, 0});
        auto seq = Tweens::Sequence(t->gameObject());
        seq.SetCosmetic();
        seq.Append(Tweens::MoveLocalY(t, 7.0f, 1.5f).SetEase(Ease::OutQuad));
        seq.OnUpdate([t, started = false](float f) mutable {
            if (f < 0.6f || started) return;
            started = true;
            Tweens::Value(
                1.0f, 0.0f, 1.0f, [](float a) { benchmark::DoNotOptimize(a); }, t->gameObject())
                .SetCosmetic();
        });
    };
    // Spread over the rise: a steady state of `alive` numbers at every age.
    const int perFrame = std::max(1, alive / 450);
    size_t next = 0;
    Engine& e = Engine::Get();
    for (int f = 0; f < 450; ++f) {
        for (int k = 0; k < perFrame; ++k) rise(numbers[next++ % numbers.size()]);
        e.Frame(1.0f / 300.0f);
    }
    for (auto _ : state) {
        for (int k = 0; k < perFrame; ++k) rise(numbers[next++ % numbers.size()]);
        e.Frame(1.0f / 300.0f);
    }
    state.counters["tweens"] = Tweens::ActiveCount();
    state.SetItemsProcessed(state.iterations() * alive);
    Engine::Reset();
}

}  // namespace

BENCHMARK(BM_FrameMostlyInactive)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatingNumbers)->Args({1500, 1})->Args({1500, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<Busy>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<Idle>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
