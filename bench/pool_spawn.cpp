// Pooled shots: spawn + return once the pool is warm, and the same with delayed returns timed by
// the engine's frames. Every heap allocation is counted through a replaced global operator new;
// the goal is zero per spawn once warm. The counts are printed after the timings.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/pool/PoolManager.h"
#include "tests/support/CountingAllocator.h"


using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A projectile-like instance: hears both notifications, may ask for its own delayed return.
class Shot : public Behaviour {
public:
    bool ReturnItself = false;
    int uses = 0;
    void OnSpawned() override {
        ++uses;
        if (ReturnItself) PoolManager::Pools("Projectiles").Despawn(gameObject(), 0.05f);
    }
    void OnDespawned() override { benchmark::DoNotOptimize(uses); }
};
class Trail : public Behaviour {
public:
    void OnSpawned() override {}
};

// The realistic shape (a root with a trail and a flash below it), optionally returning itself,
// and a single object, which isolates the pool's own path from hierarchy activation.
Template ShotTemplate(bool returnsItself = false, bool withChildren = true) {
    std::string name = std::string("Bench.Shot") + (returnsItself ? ".SelfReturning" : "") +
                       (withChildren ? "" : ".Flat");
    return Templates::Register(name, [returnsItself, withChildren](GameObject& root) {
        root.AddComponent<Shot>()->ReturnItself = returnsItself;
        if (!withChildren) return;
        GameObject::Create("Trail", root.transform())->AddComponent<Trail>();
        GameObject::Create("Flash", root.transform());
    });
}

struct Counts {
    long long allocations = 0;
    long long spawns = 0;
};

// Spawns `batch` shots and returns them at once, `rounds` times.
Counts SpawnAndReturn(SpawnPool& pool, const Template& t, int batch, int rounds) {
    static GameObject* shots[256];
    Counts c;
    long long before = test_support::OperatorNewCalls();
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < batch; ++i)
            shots[i] = pool.Spawn(t, Vector3(float(i), 1.0f, 0.0f), Quat::Euler(0, float(i), 0));
        for (int i = 0; i < batch; ++i) pool.Despawn(shots[i]);
        c.spawns += batch;
    }
    c.allocations = test_support::OperatorNewCalls() - before;
    return c;
}

// Spawns `batch` self-returning shots (back after 0.05 s), then runs frames until all are back.
Counts SpawnWithDelayedReturn(SpawnPool& pool, const Template& t, int batch, int rounds) {
    Counts c;
    long long before = test_support::OperatorNewCalls();
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < batch; ++i)
            pool.Spawn(t, Vector3(float(i), 1.0f, 0.0f), Quat::Identity());
        Engine::Get().RunFrames(4, kFrame);
        c.spawns += batch;
    }
    c.allocations = test_support::OperatorNewCalls() - before;
    return c;
}

long long FramesOnly(int frames) {
    long long before = test_support::OperatorNewCalls();
    Engine::Get().RunFrames(frames, kFrame);
    return test_support::OperatorNewCalls() - before;
}

SpawnPool& WarmPool(const std::vector<Template>& templates, int batch) {
    Engine::Reset();
    SpawnPool& pool = PoolManager::Pools("Projectiles");
    for (const Template& t : templates) {
        SpawnAndReturn(pool, t, batch, 2);
        // Only shots that return themselves come back from a delayed round.
        if (t.name().find("SelfReturning") != std::string::npos)
            SpawnWithDelayedReturn(pool, t, batch, 2);
    }
    Engine::Get().RunFrames(4, kFrame);
    return pool;
}

void BM_SpawnReturn(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Template t = ShotTemplate(false, state.range(1) != 0);
    const int batch = static_cast<int>(state.range(0));
    SpawnPool& pool = WarmPool({t}, batch);
    Counts total;
    for (auto _ : state) {
        Counts c = SpawnAndReturn(pool, t, batch, 1);
        total.allocations += c.allocations;
        total.spawns += c.spawns;
    }
    state.SetItemsProcessed(total.spawns);
    state.counters["allocs_per_spawn"] = double(total.allocations) / double(total.spawns);
    Engine::Reset();
}

void BM_SpawnDelayedReturn(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Template t = ShotTemplate(true);
    const int batch = static_cast<int>(state.range(0));
    SpawnPool& pool = WarmPool({t}, batch);
    Counts total;
    for (auto _ : state) {
        Counts c = SpawnWithDelayedReturn(pool, t, batch, 1);
        total.allocations += c.allocations;
        total.spawns += c.spawns;
    }
    state.SetItemsProcessed(total.spawns);
    // Includes the 4 engine frames per round that time the returns.
    state.counters["allocs_per_spawn"] = double(total.allocations) / double(total.spawns);
    Engine::Reset();
}

}  // namespace

// Args: shots per round, whether the shot has child objects.
BENCHMARK(BM_SpawnReturn)
    ->Args({1, 1})
    ->Args({64, 1})
    ->Args({64, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnDelayedReturn)->Arg(64)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The figures the pool promises, measured on their own after warming up.
    Debug::SetConsoleEnabled(false);
    Template shot = ShotTemplate(false, true);
    Template flat = ShotTemplate(false, false);
    Template selfReturning = ShotTemplate(true, true);
    SpawnPool& pool = WarmPool({shot, flat, selfReturning}, 64);
    Counts withChildren = SpawnAndReturn(pool, shot, 64, 100);
    Counts single = SpawnAndReturn(pool, flat, 64, 100);
    Counts delayed = SpawnWithDelayedReturn(pool, selfReturning, 64, 100);
    long long frames = FramesOnly(400);
    std::printf(
        "heap allocations once warm, spawn + return:\n"
        "  single-object shot, immediate return: %lld in %lld spawns\n"
        "  shot with 2 children, immediate return: %lld in %lld spawns\n"
        "  shot with 2 children, delayed return + 400 frames: %lld in %lld spawns\n"
        "  400 engine frames alone: %lld\n",
        single.allocations, single.spawns, withChildren.allocations, withChildren.spawns,
        delayed.allocations, delayed.spawns, frames);
    Engine::Reset();
    return 0;
}
