// A battle drawn in a window: N sword fighters and riflemen against as many, every unit wearing
// its badge and every survived hit popping a damage number, seen through the battle camera at
// quality level 2. Run under a virtual display:  xvfb-run -a build/bin/bench_battle_drawn
//
// Counters, per drawn frame once warm (5 s of battle at 1/60 s frames before measuring):
//   ui_ms           the UI pass on the CPU: layout, painting every canvas (the badges included)
//                   and ImGui's frame
//   render_ms       the 3-D pass on the CPU: culling, batching, instance records, GL calls
//   draw_ms         the two together: the render and UI work of a frame
//   lists_ms        the engine's part of render_ms: culling, batching and instance records
//                   (the rest is the GL driver; llvmpipe rasterises on the CPU inside it)
//   frame_ms        the whole frame, simulation of 2N units included (wall time, with the swap)
//   draw_allocs     heap allocations (operator new) of one extra UI and render pass over the same
//                   state, averaged over a few frames: what drawing itself allocates
//   frame_allocs    heap allocations of whole frames, deaths and their ragdolls included
//   badges          badges listed at the end; pooled_out: pooled instances out (shots, numbers,
//                   splats)
// Second argument 0 leaves the badges off (their canvases disabled), for the difference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "content/CombatTemplates.h"
#include "content/GameplayCameras.h"
#include "content/UnitFieldBuilder.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Light.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/battle/HUDCanvas.h"
#include "game/battle/HUDManager.h"
#include "game/battle/NPCManager.h"
#include "game/battle/NPCProjectileBullet.h"
#include "game/cameras/CameraMovement.h"
#include "game/cameras/PlacementCamera.h"
#include "game/frontend/GameManager.h"
#include "game/units/NPCBehaviour.h"
#include "tests/support/CountingAllocator.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<engine::GlWindow>& Window() {
    static std::unique_ptr<engine::GlWindow> w;
    return w;
}

void Army(game::NPCTeams team, int n) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    const float side = team == game::NPCTeams::TeamA ? -1.0f : 1.0f;
    for (int i = 0; i < n; ++i) {
        const float x =
            (static_cast<float>(i % columns) - 0.5f * static_cast<float>(columns)) * 1.6f;
        const float z = side * (6.0f + 1.6f * static_cast<float>(i / columns));
        const char* kind = i % 2 == 0 ? "sword" : "rifleman";
        engine::GameObject* go = engine::Instantiate(game::CombatUnitTemplate(kind, team),
                                                     {x, 0, z}, engine::Quat::Identity());
        auto* unit = go->GetComponent<game::NPCBehaviour>();
        unit->Team = team;
        unit->UpgradeId = i % 4;
    }
}

game::NPCManager* BuildBattle(int n, bool badges, bool fight = true) {
    engine::EngineSettings settings;
    settings.Headless = false;
    engine::Engine::Reset(settings);
    engine::RenderSystem::Get();
    engine::UiDrawSystem::Get();
    engine::Random::InitState(1);
    game::GameManager::ResetForTests();
    game::NPCManager::ResetInstanceForTests();
    game::CameraMovement::ResetInstanceForTests();
    game::PlacementCamera::ResetInstanceForTests();
    game::HUDManager::ResetInstanceForTests();
    game::RegisterCombatTemplates();
    game::ConfigureCombatLayers();
    engine::QualitySettings::SetQualityLevel(2);

    game::BuildFlatField(260.0f);
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>();
    auto* manager = engine::GameObject::Create("BattleManager")->AddComponent<game::NPCManager>();
    game::ConfigureCombatManager(*manager);
    game::PreloadCombatPool(256);

    game::GameplayCameraDesc view;
    view.BattlePosition = {0.0f, 55.0f, -95.0f};
    view.BattleEuler = {35.0f, 0.0f, 0.0f};
    view.OpeningPosition = view.BattlePosition;
    view.OpeningEuler = view.BattleEuler;
    view.BoxMin = {-200, 2, -200};
    view.BoxMax = {200, 200, 200};
    const game::GameplayCameras rig = game::AddGameplayCameras(view);

    Army(game::NPCTeams::TeamA, n);
    Army(game::NPCTeams::TeamB, n);
    engine::Engine::Get().RunFrames(2, kFrame);
    if (!badges)
        for (const auto& c : rig.Hud->Canvases)
            if (c) c->GetComponent<engine::Canvas>()->SetEnabled(false);
    if (fight) {
        manager->StartBattle();
        game::SwitchToBattleCamera(rig.Placement, rig.Battle);
    }
    return manager;
}

void BM_DrawnBattle(benchmark::State& state) {
    if (!Window()) {
        state.SkipWithError("no GL context (run under xvfb-run -a)");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const bool badges = state.range(1) != 0;
    engine::Debug::SetConsoleEnabled(false);
    BuildBattle(n, badges);
    Window()->SetSwapInterval(0);
    engine::Engine& e = engine::Engine::Get();
    for (int i = 0; i < 300; ++i) e.Frame(kFrame), Window()->Swap();

    double ui = 0.0, render = 0.0, wall = 0.0, listsMs = 0.0;
    engine::CameraFrame lists;
    long long frames = 0, frameAllocs = 0;
    for (auto _ : state) {
        const long long before = test_support::OperatorNewCalls();
        const auto start = std::chrono::steady_clock::now();
        e.Frame(kFrame);
        Window()->Swap();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frameAllocs += test_support::OperatorNewCalls() - before;
        ui += engine::UiDrawSystem::Get().LastStats().CpuMilliseconds;
        render += engine::RenderSystem::Get().Stats().cpuMilliseconds;
        // The engine's own share of the 3-D pass: culling, batching and instance records,
        // without the GL driver (llvmpipe rasterises on the CPU inside the GL calls).
        const auto listsStart = std::chrono::steady_clock::now();
        engine::RenderSystem::Get().BuildCameraFrame(*engine::Camera::main(), lists);
        listsMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - listsStart)
                .count();
        ++frames;
    }

    // Drawing alone, over the state the last frame left: what the UI and render passes allocate.
    constexpr int kDrawPasses = 10;
    long long drawAllocs = 0;
    for (int i = 0; i < kDrawPasses; ++i) {
        const long long before = test_support::OperatorNewCalls();
        engine::RenderSystem::Get().SubmitOverlay(engine::UiDrawSystem::Get().Build());
        engine::RenderSystem::Get().RenderNow();
        drawAllocs += test_support::OperatorNewCalls() - before;
        Window()->Swap();
        e.Frame(kFrame);  // ends the pass's frame (overlays are handed in per frame)
        Window()->Swap();
    }

    const double f = static_cast<double>(frames);
    state.counters["ui_ms"] = ui / f;
    state.counters["render_ms"] = render / f;
    state.counters["draw_ms"] = (ui + render) / f;
    state.counters["lists_ms"] = listsMs / f;
    state.counters["frame_ms"] = wall * 1e3 / f;
    state.counters["frame_allocs"] = static_cast<double>(frameAllocs) / f;
    state.counters["draw_allocs"] = static_cast<double>(drawAllocs) / kDrawPasses;
    state.counters["badges"] = static_cast<double>(game::HUDManager::Instance()->Canvases.size());
    state.counters["pooled_out"] = static_cast<double>(
        engine::PoolManager::Pools(game::NPCProjectileBullet::kPoolName).SpawnedCount());
    engine::Engine::Reset();
}

// The badges alone: the same armies standing (no battle), drawn frame after frame; layout_ms is
// one extra layout pass of every canvas, the first half of ui_ms.
void BM_StandingBadges(benchmark::State& state) {
    if (!Window()) {
        state.SkipWithError("no GL context (run under xvfb-run -a)");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    engine::Debug::SetConsoleEnabled(false);
    game::NPCManager* manager = BuildBattle(n, true, false);
    benchmark::DoNotOptimize(manager);
    Window()->SetSwapInterval(0);
    engine::Engine& e = engine::Engine::Get();
    for (int i = 0; i < 10; ++i) e.Frame(kFrame), Window()->Swap();
    double ui = 0.0, layout = 0.0;
    long long frames = 0, allocs = 0;
    for (auto _ : state) {
        e.Frame(kFrame);
        Window()->Swap();
        ui += engine::UiDrawSystem::Get().LastStats().CpuMilliseconds;
        const long long before = test_support::OperatorNewCalls();
        const auto start = std::chrono::steady_clock::now();
        engine::UiSystem::Get().Layout();
        layout +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        allocs += test_support::OperatorNewCalls() - before;
        ++frames;
    }
    state.counters["ui_ms"] = ui / static_cast<double>(frames);
    state.counters["layout_ms"] = layout / static_cast<double>(frames);
    state.counters["layout_allocs"] = static_cast<double>(allocs) / static_cast<double>(frames);
    engine::Engine::Reset();
}

BENCHMARK(BM_StandingBadges)
    ->Arg(2000)
    ->ArgName("units")
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnBattle)
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->ArgNames({"units", "badges"})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);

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
    Window().reset();
    return 0;
}
