// The front end's costs, headless:
//   BM_MenuFrame      one frame of the main menu with its background fight running (1/60 s
//                     frames, after 5 s of warm-up). Counter "ms_per_frame".
//   BM_SceneChange/S  the frame in which a finished load opens scene S (the old scene torn down,
//                     the new one built): MainMenu, LevelSelection, GamePlay. Counter "open_ms":
//                     the time between the loading bar reaching its end and the new scene's first
//                     frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "content/FrontEndScenes.h"
#include "content/GamePlayScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/data/Files.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/NPCManager.h"
#include "game/placement/LevelManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Scenes.h"
#include "tests/support/TempDataFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

void Fresh() {
    engine::Engine::Reset();
    game::GameManager::ResetForTests();
    game::NPCManager::ResetInstanceForTests();
    game::LevelManager::ResetInstanceForTests();
    game::SaveData::Instance.reset();
    engine::NavMesh::Current();
}

void BM_MenuFrame(benchmark::State& state) {
    Fresh();
    engine::SceneManager::LoadScene(game::SceneName(game::Scenes::MainMenu));
    engine::Engine& e = engine::Engine::Get();
    e.RunFrames(300, 1.0f / 60.0f);
    double ms = 0.0;
    long long frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        e.Frame(1.0f / 60.0f);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++frames;
    }
    state.counters["ms_per_frame"] = ms / static_cast<double>(frames);
    const game::NPCManager* m = game::NPCManager::Instance();
    state.counters["units_alive"] = m ? m->TeamACount + m->TeamBCount : 0;
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_SceneChange(benchmark::State& state) {
    const game::Scenes to = static_cast<game::Scenes>(state.range(0));
    const game::Scenes from =
        to == game::Scenes::MainMenu ? game::Scenes::LevelSelection : game::Scenes::MainMenu;
    double ms = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        Fresh();
        engine::SceneManager::LoadScene(game::SceneName(from));
        engine::Engine& e = engine::Engine::Get();
        e.RunFrames(3, 1.0f / 60.0f);
        engine::AsyncOperation load = engine::SceneManager::LoadSceneAsync(game::SceneName(to));
        state.ResumeTiming();
        // The frame at whose end the scene opens (the bar shows full from 0.9 on), then the new
        // scene's first frame: what the player waits for once the bar is at its end.
        double lastFrame = 0.0;
        while (!load.isDone()) {
            const auto t0 = Clock::now();
            e.Frame(1.0f / 60.0f);
            lastFrame = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }
        const auto t1 = Clock::now();
        e.Frame(1.0f / 60.0f);
        ms += lastFrame + std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
    }
    state.counters["open_ms"] = ms / static_cast<double>(state.iterations());
    state.SetLabel(game::SceneName(to));
}
BENCHMARK(BM_SceneChange)
    ->Arg(static_cast<int>(game::Scenes::MainMenu))
    ->Arg(static_cast<int>(game::Scenes::LevelSelection))
    ->Arg(static_cast<int>(game::Scenes::GamePlay))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetConsoleEnabled(false);
    const test_support::TempDataFolder folder("bench");
    engine::DataFolder::SetPath(folder.path());
    game::RegisterGamePlayScene();
    game::RegisterFrontEndScenes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine::Engine::Reset();
    engine::DataFolder::ResetPath();
    return 0;
}
