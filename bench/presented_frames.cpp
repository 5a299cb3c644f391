// What a player's screen gets: presented frames in a real window (run it under xvfb-run for the
// software driver, or on a desktop), at 1x speed, with the game's frames of 1/300 s in between.
//
//   BM_PresentedLevel/level:N     level N's battle with its winning army, Fight to the end (or
//                                 60 s of game time).
//   BM_PresentedWatch/units:N     `skirmish battle --watch` of N v N mixed units (brawlers,
//                                 riflemen, SMG gunners, grenadiers, rocket troopers), its first
//                                 10 wall seconds.
//
// Counters: presented_fps; game_per_presented (game frames per presented frame); game_to_wall
// (game seconds per wall second: 1.00 while the machine keeps up); and per presented frame, all
// on the main thread, game_ms (the game frames), draw_ms (the whole render phase: our culling,
// posing and batching -- lists_ms --, the interface's draw lists -- ui_ms --, and the GL calls,
// which the software driver partly runs in place) and swap_ms (waiting for the driver to finish
// the picture), and driver_cpu_ms, the CPU the driver's own threads spent (the frame's parallel
// work is kept on the main thread, so every other thread is the driver's).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <filesystem>

#include "bench/BenchLevel.h"
#include "content/BattleCommand.h"
#include "content/BattleWatch.h"
#include "content/CharacterTemplates.h"
#include "content/GamePlayScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Parallel.h"
#include "engine/core/Random.h"
#include "engine/data/Files.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiDrawSystem.h"
#include "game/battle/NPCManager.h"
#include "game/placement/LayoutEntry.h"
#include "game/placement/LevelData.h"
#include "game/placement/LevelManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "tests/support/TempDataFolder.h"

namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs presented frames until `keepOn` says stop, then fills the counters.
template <class KeepOn>
void Present(benchmark::State& state, KeepOn keepOn) {
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    engine::RunOptions run;
    // Our own share of each draw, read after the frame that drew it: the lists (culling, posing,
    // batching) and the interface's draw lists.
    double listsMs = 0.0, uiMs = 0.0;
    int drawnSeen = engine::RenderSystem::LastRenderedFrame();
    run.afterFrame = [&] {
        if (engine::RenderSystem::LastRenderedFrame() != drawnSeen) {
            drawnSeen = engine::RenderSystem::LastRenderedFrame();
            listsMs += engine::RenderSystem::Get().Stats().listsMilliseconds;
            uiMs += engine::UiDrawSystem::Get().LastStats().CpuMilliseconds;
        }
        return keepOn();
    };
    engine::Application::Run(run);
    const engine::PresentStats& p = engine::Application::presentStats();
    const double others = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) -
                          (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0);
    const double n = std::max<long long>(1, p.presentedFrames);
    state.counters["presented_fps"] = p.presentedFrames / std::max(1e-9, p.wallSeconds);
    state.counters["game_per_presented"] = p.gameFrames / n;
    state.counters["game_to_wall"] =
        p.gameFrames * engine::FrameClock::kFrameSeconds / std::max(1e-9, p.wallSeconds);
    state.counters["game_ms"] = 1e3 * p.gameSeconds / n;
    state.counters["draw_ms"] = 1e3 * p.drawSeconds / n;
    state.counters["swap_ms"] = 1e3 * p.swapSeconds / n;
    state.counters["lists_ms"] = listsMs / n;
    state.counters["ui_ms"] = uiMs / n;
    state.counters["driver_cpu_ms"] = 1e3 * others / n;
    state.counters["wall_s"] = p.wallSeconds;
}

bool OpenWindow(benchmark::State& state) {
    if (engine::Application::Start({false, engine::WindowDesc{}})) return true;
    state.SkipWithError("no display: run under xvfb-run");
    return false;
}

void BM_PresentedLevel(benchmark::State& state) {
    engine::Debug::SetConsoleEnabled(false);
    const int level = static_cast<int>(state.range(0));
    const test_support::TempDataFolder folder("bench");
    const engine::Parallel::ScopedWorkers workers(1);
    for (auto _ : state) {
        if (!OpenWindow(state)) break;
        game::RegisterGamePlayScene();
        bench::OpenGamePlayLevel(level, folder.string());
        game::NPCManager* manager = game::NPCManager::Instance();
        const auto data = game::LevelDataLoader::Current();
        const game::LevelRecord* record = data ? data->Level(level) : nullptr;
        if (!manager || !record) {
            state.SkipWithError("the level does not open");
            break;
        }
        for (const std::string& text : record->WinningArmy) {
            game::LayoutEntry e;
            std::string error;
            if (!game::ParseLayoutEntry(text, data->DelimiterChars, e, error)) continue;
            game::SpawnCharacter(e.CharacterId, e.UpgradeId, game::NPCTeams::TeamA,
                                 game::SaveData::Instance->Type,
                                 manager->GridA->transform()->GetChild(e.CellIndex)->position());
        }
        engine::Engine::Get().RunFrames(1, engine::FrameClock::kFrameSeconds);
        manager->StartBattle();
        const long long limit = 60LL * engine::FrameClock::kFramesPerSecond;
        long long frames = 0;
        Present(state, [&] {
            return ++frames < limit && manager->TeamACount > 0 && manager->TeamBCount > 0;
        });
        state.counters["alive_a"] = manager->TeamACount;
        state.counters["alive_b"] = manager->TeamBCount;
        engine::Engine::Reset();
        engine::Application::Shutdown();
    }
}
BENCHMARK(BM_PresentedLevel)
    ->ArgName("level")
    ->DenseRange(1, 12)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_PresentedWatch(benchmark::State& state) {
    engine::Debug::SetConsoleEnabled(false);
    const int units = static_cast<int>(state.range(0));
    const engine::Parallel::ScopedWorkers workers(1);
    for (auto _ : state) {
        if (!OpenWindow(state)) break;
        game::BattleOptions options;
        const int each = units / 5;
        for (int id : {4, 1, 3, 13, 15}) options.ArmyA.push_back({id, 0, each});
        options.ArmyB = options.ArmyA;
        game::BattleRun battle(options, false);
        game::BuildWatchView(options, battle.FieldSize());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        Present(state, [&] {
            battle.FrameRan();
            return battle.FrameDue() && std::chrono::steady_clock::now() < until;
        });
        engine::Engine::Reset();
        engine::Application::Shutdown();
    }
}
BENCHMARK(BM_PresentedWatch)
    ->ArgName("units")
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
