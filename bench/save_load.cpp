// Saving and loading the player's progress: a save is the hash (two serialisations and one
// SHA-256) plus a crash-safe whole-file write with fsync; a load reads, overwrites the record and
// checks the hash. Both happen on player actions only. Measured with a full save (16 regular and
// 3 epic characters) on the real temporary folder's disk ("disk") and on a memory file system
// ("memory", /dev/shm), which shows how much of a save is the fsync.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"
#include "tests/support/TempDataFolder.h"

namespace fs = std::filesystem;
using game::SaveData;
using game::Tarn_SaveLoad;

namespace {

// The game's data folder for one benchmark, in memory or on the disk.
class Folder {
public:
    explicit Folder(bool memory)
        : temp_("bench", memory ? test_support::TempDataFolder::Storage::Memory
                                : test_support::TempDataFolder::Storage::Disk) {
        engine::DataFolder::SetPath(temp_.path());
    }
    ~Folder() { engine::DataFolder::ResetPath(); }

private:
    const test_support::TempDataFolder temp_;
};

void FullProgress() {
    engine::Debug::SetConsoleEnabled(false);
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData& s = *SaveData::Instance;
    s.Level = 8;
    s.Gems = 1234;
    for (int i = 0; i < 16; ++i) s.CharacterIDs.emplace_back(i, i % 4);
    for (int i = 16; i < 19; ++i) s.EpicCharacters.emplace_back(i, i == 16);
}

void BM_Hash(benchmark::State& state) {
    FullProgress();
    for (auto _ : state)
        benchmark::DoNotOptimize(Tarn_SaveLoad::HashGenerator(Tarn_SaveLoad::SaveObjectJSON()));
}

void BM_Save(benchmark::State& state) {
    Folder folder(state.range(0) == 1);
    FullProgress();
    for (auto _ : state) {
        SaveData::Instance->Gems += 1;
        benchmark::DoNotOptimize(Tarn_SaveLoad::SaveProgress());
    }
    state.SetLabel(state.range(0) == 1 ? "memory" : "disk");
}

void BM_Load(benchmark::State& state) {
    Folder folder(state.range(0) == 1);
    FullProgress();
    Tarn_SaveLoad::SaveProgress();
    for (auto _ : state) {
        SaveData::Instance = std::make_unique<SaveData>();
        Tarn_SaveLoad::LoadProgress();
    }
    if (SaveData::Instance->Gems != 1234) state.SkipWithError("the load reset the progress");
    state.SetLabel(state.range(0) == 1 ? "memory" : "disk");
}

// A save padded with N keys the record does not have, hash still valid (such keys are ignored,
// so they do not change the hashed text): the load must stay linear in the file. With keys looked
// up along the object as it was built, 320,000 keys froze the splash screen for 51 s.
void BM_LoadWithUnknownKeys(benchmark::State& state) {
    Folder folder(true);
    FullProgress();
    Tarn_SaveLoad::SaveProgress();
    engine::Json json =
        *engine::ParseJson(*engine::Files::ReadAllText(Tarn_SaveLoad::GetSavePath()), "bench");
    for (int64_t i = 0; i < state.range(0); ++i)
        engine::AppendNewKey(json, "unknown" + std::to_string(i), static_cast<int>(i));
    engine::Files::WriteAllText(Tarn_SaveLoad::GetSavePath(), engine::DumpJson(json));
    for (auto _ : state) {
        SaveData::Instance = std::make_unique<SaveData>();
        Tarn_SaveLoad::LoadProgress();
    }
    if (SaveData::Instance->Gems != 1234) state.SkipWithError("the load reset the progress");
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadWithUnknownKeys)
    ->RangeMultiplier(4)
    ->Range(20000, 320000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Hash)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
