// Navigation costs on a 200 x 200 field with scattered obstacles: bake, crowd update, path
// planning, and the unit mover's pattern (re-plan every physics step toward a moving target). Goal:
// 1,000 agents moving and re-planning every step in under 5 ms per step on one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Parallel.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"

namespace {

using namespace engine;

constexpr float kField = 200.0f;
constexpr float kStep = 0.02f;

void BuildField() {
    Engine::Reset();
    Debug::SetConsoleEnabled(false);
    Random::InitState(7);
    GameObject* ground = GameObject::Create("Ground");
    ground->AddComponent<NavMeshSource>()->mesh = PhysicsMesh::Plane(kField, kField, 8, 8);
    for (int i = 0; i < 80; ++i) {  // rocks and walls
        GameObject* rock = GameObject::Create("Rock");
        rock->transform()->SetPosition(
            {Random::Range(-90.0f, 90.0f), 1.0f, Random::Range(-90.0f, 90.0f)});
        rock->transform()->SetRotation(Quat::Euler(0, Random::Range(0.0f, 180.0f), 0));
        auto* src = rock->AddComponent<NavMeshSource>();
        src->area = NavMeshArea::NotWalkable;
        src->useBox = true;
        src->boxSize = {Random::Range(1.0f, 8.0f), 2.0f, Random::Range(1.0f, 3.0f)};
    }
}

Vector3 RandomPoint() {
    return {Random::Range(-95.0f, 95.0f), 0.0f, Random::Range(-95.0f, 95.0f)};
}

std::vector<NavMeshAgent*> SpawnAgents(int n) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("Unit");
        go->transform()->SetPosition(RandomPoint());
        auto* a = go->AddComponent<NavMeshAgent>();
        a->SetSpeed(4.0f);
        a->SetStoppingDistance(1.0f);
        agents.push_back(a);
    }
    return agents;
}

void BM_Bake(benchmark::State& state) {
    BuildField();
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Current().Bake());
    state.counters["tiles"] = NavMesh::Current().TileCount();
}
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond)->Iterations(3);

// Crowd update only: every agent walks to a far random destination. Second argument: workers for
// the crowd's per-agent phases (1: all on this thread).
void BM_CrowdStep(benchmark::State& state) {
    const Parallel::ScopedWorkers workers(static_cast<int>(state.range(1)));
    BuildField();
    NavMesh& nav = NavMesh::Current();
    nav.Bake();
    auto agents = SpawnAgents(static_cast<int>(state.range(0)));
    for (auto* a : agents) a->SetDestination(RandomPoint());
    for (int i = 0; i < 50; ++i) nav.FixedStep(kStep);  // paths planned, crowd moving
    for (auto _ : state) nav.FixedStep(kStep);
    state.counters["agents"] = nav.AgentCount();
}
BENCHMARK(BM_CrowdStep)
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Args({4000, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The unit mover every physics step: a complete path re-planned with CalculatePath + SetPath,
// otherwise SetDestination; the target is another moving agent (as in a battle), then the crowd.
void BM_MoverStep(benchmark::State& state) {
    BuildField();
    NavMesh& nav = NavMesh::Current();
    nav.Bake();
    const int n = static_cast<int>(state.range(0));
    auto agents = SpawnAgents(n);
    std::vector<NavMeshPath> paths(static_cast<size_t>(n));
    auto moverStep = [&] {
        for (int i = 0; i < n; ++i) {
            NavMeshAgent* a = agents[static_cast<size_t>(i)];
            const Vector3 target =
                agents[static_cast<size_t>((i * 7 + 1) % n)]->transform()->position();
            if (a->pathStatus() == NavMeshPathStatus::PathComplete &&
                a->CalculatePath(target, paths[static_cast<size_t>(i)]))
                a->SetPath(paths[static_cast<size_t>(i)]);
            else
                a->SetDestination(target);
        }
        nav.FixedStep(kStep);
    };
    for (int i = 0; i < 50; ++i) moverStep();
    for (auto _ : state) moverStep();
    state.counters["agents"] = nav.AgentCount();
}
BENCHMARK(BM_MoverStep)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Cold path planning between random points (no reuse), per path.
void BM_CalculatePathCold(benchmark::State& state) {
    BuildField();
    NavMesh& nav = NavMesh::Current();
    nav.Bake();
    std::vector<std::pair<Vector3, Vector3>> pairs;
    for (int i = 0; i < 1024; ++i) pairs.emplace_back(RandomPoint(), RandomPoint());
    NavMeshPath path;
    size_t k = 0;
    for (auto _ : state) {
        const auto& p = pairs[k++ & 1023];
        benchmark::DoNotOptimize(nav.CalculatePath(p.first, p.second, path));
    }
}
BENCHMARK(BM_CalculatePathCold)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
