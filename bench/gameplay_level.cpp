// The largest shipped level, as the player meets it.
//
//   BM_GamePlaySceneLoad   the gameplay scene of the level with the most enemies: from the load
//                          request to the first frame in which every object has started (grids,
//                          enemy army from the catalogue, panels, battlefield, navigation bake).
//                          Goal: under 0.5 s.
//   BM_GamePlayLevelBattle that level with the player's army at its unit limit on the player
//                          grid, the first 20 simulated seconds after Fight at 1/300 s frames.
//                          Counter "sim_fps": simulated frames per wall second (goal: at least
//                          300, so the level plays in real time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/BenchLevel.h"
#include "content/CharacterTemplates.h"
#include "content/GamePlayScene.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/Files.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/SceneManager.h"
#include "game/battle/NPCManager.h"
#include "game/placement/LevelData.h"
#include "game/placement/LevelManager.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "tests/support/TempDataFolder.h"

namespace {

constexpr float kFrame = 1.0f / 300.0f;

// The level with the most enemy entries.
int LargestLevel() {
    const auto data = game::LevelDataLoader::Current();
    int best = 1;
    size_t most = 0;
    for (const game::LevelRecord& l : data->Levels)
        if (l.Layout.size() > most) {
            most = l.Layout.size();
            best = l.Number;
        }
    return best;
}

// A fresh process state with the gameplay scene of `level` loaded and started.
void OpenLevel(int level, const std::filesystem::path& folder) {
    engine::Engine::Reset();
    bench::OpenGamePlayLevel(level, folder.string());
}

void Prepare() {
    engine::Debug::SetConsoleEnabled(false);
    game::RegisterGamePlayScene();
}

void BM_GamePlaySceneLoad(benchmark::State& state) {
    Prepare();
    const test_support::TempDataFolder folder("bench");
    const int level = LargestLevel();
    OpenLevel(level,
              folder.path());  // warm: first catalogue and level-file reads are not the scene's
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        OpenLevel(level, folder.path());
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
    }
    state.counters["enemies"] = game::NPCManager::Instance()->TeamBCount;
    state.counters["level"] = level;
    engine::Engine::Reset();
}
BENCHMARK(BM_GamePlaySceneLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GamePlayLevelBattle(benchmark::State& state) {
    Prepare();
    const test_support::TempDataFolder folder("bench");
    const int level = LargestLevel();
    long long frames = 0;
    double seconds = 0.0;
    int army = 0;
    for (auto _ : state) {
        state.PauseTiming();
        OpenLevel(level, folder.path());
        game::NPCManager* manager = game::NPCManager::Instance();
        const game::LevelRecord* record = game::LevelDataLoader::Current()->Level(level);
        const game::TeamType faction = game::SaveData::Instance->Type;
        // A mixed army at the unit limit, front rows first.
        const int mix[] = {1, 4, 7, 13, 2};
        engine::Transform* grid = manager->GridA->transform();
        for (int i = 0; i < record->UnitLimit && i < grid->childCount(); ++i)
            game::SpawnCharacter(mix[i % 5], 1, game::NPCTeams::TeamA, faction,
                                 grid->GetChild(i)->position());
        engine::Engine::Get().RunFrames(1, kFrame);
        army = manager->TeamACount;
        manager->StartBattle();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        int n = 0;
        for (; n < 20 * 300 && manager->TeamACount > 0 && manager->TeamBCount > 0; n += 60)
            engine::Engine::Get().RunFrames(60, kFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        frames += n;
    }
    state.counters["sim_fps"] = seconds > 0 ? static_cast<double>(frames) / seconds : 0.0;
    state.counters["army"] = army;
    state.counters["sim_seconds"] = static_cast<double>(frames) * kFrame / state.iterations();
    state.counters["enemies_left"] = game::NPCManager::Instance()->TeamBCount;
    engine::Engine::Reset();
}
BENCHMARK(BM_GamePlayLevelBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
