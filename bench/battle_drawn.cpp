// A battle drawn in a window: N sword fighters and riflemen against as many, every unit wearing
// its badge and every survived hit popping a damage number, seen through the battle camera at
// quality level 2. Run under a virtual display:  xvfb-run -a build/bin/bench_battle_drawn
//
// One iteration is one presented frame at 60 Hz: five game frames of 1/300 s, then the frame is
// drawn once (poses, culling, batching, the UI), as the window's loop does. Counters, per
// presented frame once warm (2 s of battle before measuring):
//   sim_ms       the five game frames on the CPU (the game's own work; nothing drawn)
//   draw_cpu_ms  our part of drawing the 3-D image: culling, posing what is seen, batching,
//                instance records and particle quads
//   driver_ms    the rest of the 3-D pass: the GL calls, uploads included (llvmpipe rasterises
//                on the CPU inside them, so under Xvfb this is not a GPU's figure)
//   ui_ms        the UI: layout and painting of every canvas (badges included) and ImGui's frame
//   our_cpu_ms   sim_ms + draw_cpu_ms + ui_ms
//   draw_calls   GL draw calls of the frame (3-D, shadows and UI; ui_draw_calls the UI's share);
//                instances: instance records uploaded
//   frame_allocs heap allocations of a presented frame, deaths and their ragdolls included
//   badges       badges listed at the end; pooled_out: pooled shots out
// BM_StandingBadges: the same armies standing (no battle), the UI alone; layout_ms is one extra
// layout pass of every canvas.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "tests/support/CombatFixtureUnits.h"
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
#include "game/cameras/CameraMovement.h"
#include "game/cameras/PlacementCamera.h"
#include "game/state/GameManager.h"
#include "game/units/NPCBehaviour.h"
#include "game/units/NPCProjectileBullet.h"
#include "tests/support/CountingAllocator.h"

namespace {

constexpr float kGameFrame = 1.0f / 300.0f;
constexpr int kGameFramesPerPresented = 5;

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
    engine::Engine::Get().RunFrames(2, kGameFrame);
    if (!badges)
        for (const auto& c : rig.Hud->Canvases)
            if (c) c->GetComponent<engine::Canvas>()->SetEnabled(false);
    if (fight) {
        manager->StartBattle();
        game::SwitchToBattleCamera(rig.Placement, rig.Battle);
    }
    return manager;
}

double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

struct Presented {
    double simMs = 0, drawMs = 0, listsMs = 0, uiMs = 0;
    int drawCalls = 0, instances = 0, uiDrawCalls = 0;
};

// One presented frame as the window's loop runs it: the game frames it asks for, the last one
// drawn (its render phase: the UI, then the 3-D image).
Presented PresentFrame(engine::Engine& e) {
    Presented p;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kGameFramesPerPresented; ++i)
        e.Frame(kGameFrame, i + 1 == kGameFramesPerPresented);
    const double all = Ms(start);
    const engine::RenderStats& render = engine::RenderSystem::Get().Stats();
    p.uiMs = engine::UiDrawSystem::Get().LastStats().CpuMilliseconds;
    p.uiDrawCalls = engine::UiDrawSystem::Get().LastStats().Commands;
    p.drawMs = render.cpuMilliseconds;
    p.listsMs = render.listsMilliseconds;
    p.drawCalls = render.drawCalls;
    p.instances = render.instances;
    p.simMs = all - p.uiMs - p.drawMs;
    Window()->Swap();
    return p;
}

void BM_DrawnBattle(benchmark::State& state) {
    if (!Window()) {
        state.SkipWithError("no GL context (run under xvfb-run -a)");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    engine::Debug::SetConsoleEnabled(false);
    BuildBattle(n, true);
    Window()->SetSwapInterval(0);
    engine::Engine& e = engine::Engine::Get();
    for (int i = 0; i < 120; ++i) PresentFrame(e);

    Presented sum;
    long long frames = 0, frameAllocs = 0;
    for (auto _ : state) {
        const long long before = test_support::OperatorNewCalls();
        const Presented p = PresentFrame(e);
        frameAllocs += test_support::OperatorNewCalls() - before;
        sum.simMs += p.simMs;
        sum.drawMs += p.drawMs;
        sum.listsMs += p.listsMs;
        sum.uiMs += p.uiMs;
        sum.drawCalls += p.drawCalls;
        sum.instances += p.instances;
        sum.uiDrawCalls += p.uiDrawCalls;
        ++frames;
    }
    const double f = static_cast<double>(frames);
    state.counters["sim_ms"] = sum.simMs / f;
    state.counters["draw_cpu_ms"] = sum.listsMs / f;
    state.counters["driver_ms"] = (sum.drawMs - sum.listsMs) / f;
    state.counters["ui_ms"] = sum.uiMs / f;
    state.counters["our_cpu_ms"] = (sum.simMs + sum.listsMs + sum.uiMs) / f;
    state.counters["draw_calls"] = sum.drawCalls / f;
    state.counters["instances"] = sum.instances / f;
    state.counters["ui_draw_calls"] = sum.uiDrawCalls / f;
    state.counters["frame_allocs"] = static_cast<double>(frameAllocs) / f;
    state.counters["badges"] = static_cast<double>(game::HUDManager::Instance()->Canvases.size());
    state.counters["badges_culled"] = engine::UiSystem::Get().culledCanvases();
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
    for (int i = 0; i < 10; ++i) PresentFrame(e);
    double ui = 0.0, layout = 0.0;
    long long frames = 0, allocs = 0;
    for (auto _ : state) {
        ui += PresentFrame(e).uiMs;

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
    ->Arg(500)
    ->Arg(2000)
    ->Arg(5000)
    ->ArgName("units")
    ->Iterations(60)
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
