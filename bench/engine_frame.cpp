// Per-frame engine overhead: N behaviours that do nothing (they do override every hook, so they
// stay in every loop), and the same with behaviours that override nothing.
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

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

}  // namespace

BENCHMARK(BM_Frame<Busy>)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame<Idle>)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
