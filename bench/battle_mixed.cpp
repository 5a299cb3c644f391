// Whole battles through the battle command, and the heap cost of pooled shots and hits.
//
//   BM_MixedBattle/N   N against N mixed armies (swords, riflemen, SMG gunners, grenadiers in
//                      equal parts), the first 10 simulated seconds at 1/300 s frames.
//                      Counter "sim_fps": simulated frames per wall second.
//   BM_PooledShots     a rifleman firing at a target that cannot die, once the pool is warm:
//                      heap allocations per shot, each shot being a projectile, its flash, its
//                      hit (effect, damage number, blood splat) and their returns.
//   BM_SequentialShots the same for a three-muzzle sequential weapon (per strike of three shots).
//   BM_RocketShots, BM_GrenadierShots, BM_LaserShots
//                      the same for a guided explosive rocket, a thrown bomb and a beam.
//
// Counters: "allocs_per_shot" counts the global operator new, replaced in this program;
// "heap_allocs_per_shot" counts every malloc, calloc, realloc and aligned_alloc as well (glibc:
// this program's definitions take the place of the C library's), which also sees the physics
// library's own allocations, made with malloc behind operator new's back.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "content/BattleCommand.h"
#include "tests/support/CombatFixtureUnits.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/battle/NPCManager.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCWeapon.h"
#include "tests/support/CountingAllocator.h"

namespace {
std::atomic<long long> gHeapAllocations{0};
}  // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* malloc(std::size_t size) noexcept {
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(align, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

namespace {

void BM_MixedBattle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int quarter = n / 4;
    game::BattleOptions options;
    // Brawlers, riflemen, SMG gunners and grenadiers of the catalogue, at level 1.
    options.ArmyA = {{4, 0, quarter}, {1, 0, quarter}, {3, 0, quarter}, {13, 0, n - 3 * quarter}};
    options.ArmyB = options.ArmyA;
    options.MaxSeconds = 10.0f;
    engine::Debug::SetConsoleEnabled(false);
    long long frames = 0;
    double wall = 0.0;
    int aliveA = 0, aliveB = 0;
    for (auto _ : state) {
        const game::BattleResult r = game::RunBattle(options);
        frames += r.Frames;
        wall += r.WallSeconds;
        aliveA = r.AliveA;
        aliveB = r.AliveB;
    }
    state.counters["sim_fps"] = wall > 0.0 ? static_cast<double>(frames) / wall : 0.0;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["alive_a_at_end"] = aliveA;
    state.counters["alive_b_at_end"] = aliveB;
}
BENCHMARK(BM_MixedBattle)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// A shooter of `unitName` 10 units in front of an enemy sword that cannot die.
struct Range {
    game::NPCBehaviour* Shooter = nullptr;
    game::NPCBehaviour* Target = nullptr;
};

Range BuildRange(const char* unitName) {
    engine::Engine::Reset();
    engine::Random::InitState(1);
    game::GameManager::ResetForTests();
    game::NPCManager::ResetInstanceForTests();
    game::RegisterCombatTemplates();
    game::ConfigureCombatLayers();
    auto* manager = engine::GameObject::Create("NPCManager")->AddComponent<game::NPCManager>();
    game::ConfigureCombatManager(*manager);
    game::PreloadCombatPool(64);
    engine::GameObject* a =
        engine::Instantiate(game::CombatUnitTemplate(unitName, game::NPCTeams::TeamA), {0, 0, 0},
                            engine::Quat::Identity());
    engine::GameObject* b =
        engine::Instantiate(game::CombatUnitTemplate("sword", game::NPCTeams::TeamB), {0, 0, 10},
                            engine::Quat::Identity());
    Range r{a->GetComponent<game::NPCBehaviour>(), b->GetComponent<game::NPCBehaviour>()};
    r.Target->Team = game::NPCTeams::TeamB;
    r.Target->Health = 1e6f;
    r.Shooter->DontShoot = true;
    engine::Engine::Get().Frame(1.0f / 300.0f);
    r.Shooter->TargetAI_T = r.Target->transform();
    r.Shooter->TargetAI_B = r.Target;
    r.Shooter->distanceToTarget = 100.0f;
    return r;
}

// Fires every 30 frames for `shots` shots and lets the last ones land and return.
void Shoot(const Range& r, int shots) {
    engine::Engine& e = engine::Engine::Get();
    for (int i = 0; i < shots; ++i) {
        r.Shooter->NPC_Weapon->FireWeapon();
        e.RunFrames(30, 1.0f / 300.0f);
    }
    e.RunFrames(1200, 1.0f / 300.0f);
}

void MeasureShots(benchmark::State& state, const char* unitName) {
    engine::Debug::SetConsoleEnabled(false);
    const Range r = BuildRange(unitName);
    Shoot(r, 300);  // warm: pool instances built, every list grown
    const float healthBefore = r.Target->Health;
    constexpr int kShots = 500;
    long long allocations = 0, heapAllocations = 0;
    for (auto _ : state) {
        const long long before = test_support::OperatorNewCalls();
        const long long heapBefore = gHeapAllocations.load();
        Shoot(r, kShots);
        allocations += test_support::OperatorNewCalls() - before;
        heapAllocations += gHeapAllocations.load() - heapBefore;
    }
    const double shots = static_cast<double>(kShots) * state.iterations();
    state.counters["allocs_per_shot"] = static_cast<double>(allocations) / shots;
    state.counters["heap_allocs_per_shot"] = static_cast<double>(heapAllocations) / shots;
    state.counters["damage_dealt"] = healthBefore - r.Target->Health;
    engine::Engine::Reset();
}

void BM_PooledShots(benchmark::State& state) {
    MeasureShots(state, "rifleman");
}
BENCHMARK(BM_PooledShots)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SequentialShots(benchmark::State& state) {
    MeasureShots(state, "smg");
}
BENCHMARK(BM_SequentialShots)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RocketShots(benchmark::State& state) {
    MeasureShots(state, "rocket");
}
BENCHMARK(BM_RocketShots)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GrenadierShots(benchmark::State& state) {
    MeasureShots(state, "grenadier");
}
BENCHMARK(BM_GrenadierShots)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LaserShots(benchmark::State& state) {
    MeasureShots(state, "laser");
}
BENCHMARK(BM_LaserShots)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
