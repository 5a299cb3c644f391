// The battlefields: what building and baking each one costs, what a large battle on it costs,
// and the CPU side of drawing it with its effects.
//
//   BM_BuildAndBake/K     build battlefield K (0 street, 1 park, 2 docks) and bake its
//                         navigation mesh. Counters: "bake_ms", "props".
//   BM_BattleOn/K         500 v 500 mixed (swords, riflemen, SMG gunners, grenadiers) on
//                         battlefield K, the first 20 simulated seconds at 1/300 s.
//                         Counter "sim_fps": simulated frames per wall second; "pool_at_10s" and
//                         "pool_at_20s": instances the effect pool holds (it stops growing once
//                         the fight's rate of shots is covered).
//   BM_BuildLists/K       the CPU side of drawing that battle alone (culling, batching, instance
//                         records, particle quads) into one camera frame, no GL: "commands".
//   BM_DrawBattle/K       the same battle drawn at quality 2 under a GL context (xvfb-run -a):
//                         "cpu_ms" is the render system's CPU time per drawn frame (culling,
//                         batching, instance records, particles), "frame_ms" the whole frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/Battlefield.h"
#include "tests/support/CombatFixtureUnits.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavMesh.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWindow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/battle/NPCManager.h"
#include "game/cameras/CameraMovement.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCProjectileBullet.h"

namespace {

using engine::Vector3;

std::unique_ptr<engine::GlWindow>& Window() {
    static std::unique_ptr<engine::GlWindow> w;
    return w;
}

double PooledInstances() {
    return static_cast<double>(engine::PoolManager::Pools(game::NPCProjectileBullet::kPoolName)
                                   .group()
                                   ->children()
                                   .size());
}

game::BattlefieldKind KindOf(const benchmark::State& state) {
    return game::AllBattlefields()[static_cast<size_t>(state.range(0))];
}

// A fresh world with the combat templates, the battlefield and its mesh, and n v n mixed units
// in the lane (20 abreast, 1.5 apart, from 5 units off the centre line).
game::NPCManager* BuildBattle(game::BattlefieldKind kind, int n, bool windowed,
                              bool withCamera = false) {
    withCamera = withCamera || windowed;
    engine::EngineSettings settings;
    settings.Headless = !windowed;
    engine::Engine::Reset(settings);
    engine::Random::InitState(1);
    game::GameManager::ResetForTests();
    game::NPCManager::ResetInstanceForTests();
    game::CameraMovement::ResetInstanceForTests();
    if (withCamera) engine::RenderSystem::Get();
    game::RegisterCombatTemplates();
    game::ConfigureCombatLayers();
    game::BuildBattlefield(kind);
    engine::NavMesh::Current().Bake();
    auto* manager = engine::GameObject::Create("NPCManager")->AddComponent<game::NPCManager>();
    game::ConfigureCombatManager(*manager);
    game::PreloadCombatPool(256);
    const char* kinds[] = {"sword", "rifleman", "smg", "grenadier"};
    for (int i = 0; i < n; ++i) {
        const float x = (static_cast<float>(i % 20) - 9.5f) * 1.5f;
        const float z = 5.0f + static_cast<float>(i / 20) * 1.5f;
        for (const auto& [team, side] :
             {std::pair{game::NPCTeams::TeamA, -1.0f}, std::pair{game::NPCTeams::TeamB, 1.0f}}) {
            engine::GameObject* go =
                engine::Instantiate(game::CombatUnitTemplate(kinds[(i / 20) % 4], team),
                                    {x, 0.0f, side * z}, engine::Quat::Identity());
            go->GetComponent<game::NPCBehaviour>()->Team = team;
        }
    }
    if (withCamera) {
        engine::GameObject* camObj = engine::GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform()->SetPosition({0.0f, 30.0f, -55.0f});
        camObj->transform()->LookAt(Vector3(0.0f, 0.0f, 0.0f));
        auto* cam = camObj->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::Skybox;
        cam->farClipPlane = 400.0f;
    }
    engine::Engine::Get().Frame(1.0f / 300.0f);
    manager->StartBattle();
    return manager;
}

void BM_BuildAndBake(benchmark::State& state) {
    const game::BattlefieldKind kind = KindOf(state);
    double ms = 0.0;
    for (auto _ : state) {
        engine::Engine::Reset();
        const auto t0 = std::chrono::steady_clock::now();
        game::BuildBattlefield(kind);
        const bool baked = engine::NavMesh::Current().Bake();
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                  .count();
        if (!baked) state.SkipWithError("bake failed");
    }
    state.counters["bake_ms"] = ms / static_cast<double>(state.iterations());
    state.counters["props"] = static_cast<double>(game::BattlefieldObstacles(kind).size());
    state.SetLabel(game::BattlefieldName(kind));
}
BENCHMARK(BM_BuildAndBake)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BattleOn(benchmark::State& state) {
    const game::BattlefieldKind kind = KindOf(state);
    long long frames = 0;
    double wall = 0.0;
    int alive = 0;
    double pooledAt10 = 0.0, pooledAt20 = 0.0;
    for (auto _ : state) {
        game::NPCManager* manager = BuildBattle(kind, 500, false);
        const auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < 6000; ++f) {
            engine::Engine::Get().Frame(1.0f / 300.0f);
            if (f == 2999) pooledAt10 = PooledInstances();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += 6000;
        pooledAt20 = PooledInstances();
        alive = manager->TeamACount + manager->TeamBCount;
    }
    state.counters["sim_fps"] = static_cast<double>(frames) / wall;
    state.counters["alive_at_20s"] = alive;
    // Every projectile, effect, splat and number the pool has made: it stops growing once the
    // fight's rate of shots is covered.
    state.counters["pool_at_10s"] = pooledAt10;
    state.counters["pool_at_20s"] = pooledAt20;
    state.SetLabel(game::BattlefieldName(kind));
}
BENCHMARK(BM_BattleOn)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

void BM_BuildLists(benchmark::State& state) {
    const game::BattlefieldKind kind = KindOf(state);
    engine::QualitySettings::SetQualityLevel(2);
    BuildBattle(kind, 500, false, true);
    engine::Engine& e = engine::Engine::Get();
    for (int f = 0; f < 900; ++f) e.Frame(1.0f / 300.0f);
    engine::Camera* cam = engine::Camera::main();
    engine::CameraFrame frame;
    for (auto _ : state) {
        engine::RenderSystem::Get().BuildCameraFrame(*cam, frame);
        benchmark::DoNotOptimize(frame.instances.data());
    }
    state.counters["commands"] = static_cast<double>(frame.opaque.size() + frame.blended.size());
    state.SetLabel(game::BattlefieldName(kind));
}
BENCHMARK(BM_BuildLists)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_DrawBattle(benchmark::State& state) {
    if (!Window()) {
        state.SkipWithError("no GL context (run under xvfb-run -a)");
        return;
    }
    const game::BattlefieldKind kind = KindOf(state);
    engine::QualitySettings::SetQualityLevel(2);
    BuildBattle(kind, 500, true);
    Window()->SetSwapInterval(0);
    engine::Engine& e = engine::Engine::Get();
    // Into the clash, where shots, hits and explosions are many.
    for (int f = 0; f < 900; ++f) e.Frame(1.0f / 300.0f);
    double cpu = 0.0, frame = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        e.Frame(1.0f / 60.0f);
        Window()->Swap();
        frame += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count();
        cpu += engine::RenderSystem::Get().Stats().cpuMilliseconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n;
    state.counters["frame_ms"] = frame / n;
    state.counters["draw_calls"] = engine::RenderSystem::Get().Stats().drawCalls;
    state.SetLabel(game::BattlefieldName(kind));
}
BENCHMARK(BM_DrawBattle)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsoleEnabled(false);
    engine::WindowDesc desc;
    desc.hidden = true;
    std::string why;
    Window() = engine::GlWindow::Open(desc, &why);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Engine::Reset();
    engine::RenderSettings::ResetAtmosphere();
    Window().reset();
    return 0;
}
