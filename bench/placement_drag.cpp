// Placing an army by dragging across a whole 10 x 10 grid of the gameplay scene: the scripted
// player presses on the first cell and crosses one cell per frame, so every frame of the drag
// places one unit (template instantiation, stat hand-over, label update) on top of the scene's own
// work. Reported: wall time of the slowest and of the average frame of the drag, and the units
// placed (100 when every crossed cell got its unit in the frame it was crossed), next to the same
// figures for as many frames of the same scene without placing ("idle").
//
// With a display (or under `xvfb-run -a`) the scene is drawn in a window at quality level 2, as a
// player would see it; without one it runs headless and measures the game's own work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "content/GamePlayScene.h"
#include "content/ScriptPlayer.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/data/Files.h"
#include "engine/platform/Application.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "game/placement/LevelData.h"
#include "game/placement/NPCSpawner.h"
#include "game/state/GameManager.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSide = 10;

// Level 1 of the shipped data on a 10 x 10 grid, with cash and room for a full grid.
std::shared_ptr<const game::LevelsData> FullGridLevels() {
    std::shared_ptr<const game::LevelsData> shipped = game::LevelDataLoader::Current();
    auto data = shipped ? std::make_shared<game::LevelsData>(*shipped)
                        : std::make_shared<game::LevelsData>();
    data->Grid = {static_cast<float>(kSide), static_cast<float>(kSide), 2.0f, 2.0f};
    if (data->Levels.empty()) data->Levels.emplace_back();
    data->Levels[0].Cash = 1000000;
    data->Levels[0].UnitLimit = kSide * kSide;
    return data;
}

// One frame as the application runs it (drawn when there is a window).
void Frame() {
    engine::Engine::Get().Frame(kFrame);
}

void BM_DragAcrossFullGrid(benchmark::State& state) {
    engine::Debug::SetConsoleEnabled(false);
    const test_support::TempDataFolder folder("drag");
    engine::DataFolder::SetPath(folder.string());
    game::RegisterGamePlayScene();
    const bool windowed = engine::Application::Start({false, engine::WindowDesc{}});
    engine::QualitySettings::SetQualityLevel(2);
    game::LevelDataLoader::SetCurrent(FullGridLevels());

    double slowest = 0.0, total = 0.0, idleSlowest = 0.0, idleTotal = 0.0;
    int frames = 0, idleFrames = 0, placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Random::InitState(1);
        game::GameManager::ResetForTests();
        game::GameManager::Instance().CurrentLevel = 1;
        engine::SceneManager::LoadScene(game::kGamePlaySceneName);
        // The scene opens, the roster fills, the placement camera settles on its overview.
        for (int i = 0; i < 240; ++i) Frame();
        // Opening the scene read the saved progress and applied its graphics settings; the
        // figures are for quality level 2.
        engine::QualitySettings::SetQualityLevel(2);
        // Every cell in view and none under the roster: the roster folds away for the drag.
        std::string drag = "click Roster_Rifleman\nclick HideRoster\ndrag A";
        for (int i = 0; i < kSide * kSide; ++i) drag += " " + std::to_string(i);
        std::optional<game::Script> script = game::Script::Parse(drag + "\n");
        std::ostringstream out, err;
        game::ScriptPlayer player(std::move(*script), out, err);
        // The two clicks first (two frames each), untimed.
        for (int i = 0; i < 4; ++i) {
            player.BeforeFrame();
            Frame();
        }
        // The same scene without placing, for comparison: what drawing and the scene cost alone.
        for (int i = 0; i < kSide * kSide; ++i) {
            const auto start = std::chrono::steady_clock::now();
            Frame();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            idleSlowest = std::max(idleSlowest, ms);
            idleTotal += ms;
            ++idleFrames;
        }
        state.ResumeTiming();
        while (!player.Finished()) {
            const auto start = std::chrono::steady_clock::now();
            player.BeforeFrame();
            Frame();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            slowest = std::max(slowest, ms);
            total += ms;
            ++frames;
        }
        state.PauseTiming();
        if (!err.str().empty()) state.SkipWithError(err.str().c_str());
        if (game::NPCSpawner* spawner = game::NPCSpawner::Instance()) placed = spawner->countA;
        state.ResumeTiming();
    }
    state.counters["slowest_frame_ms"] = slowest;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0.0;
    state.counters["idle_slowest_ms"] = idleSlowest;
    state.counters["idle_mean_ms"] = idleFrames ? idleTotal / idleFrames : 0.0;
    state.counters["placed"] = placed;
    state.counters["windowed"] = windowed ? 1 : 0;
    state.SetLabel(windowed ? "window, quality 2" : "headless");
    engine::Application::Shutdown();
    game::LevelDataLoader::SetCurrent(nullptr);
    engine::DataFolder::ResetPath();
}

}  // namespace

BENCHMARK(BM_DragAcrossFullGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
