// Saving and loading the player's progress: a save is the hash (two serialisations and one
// SHA-256) plus a crash-safe whole-file write with fsync; a load reads, overwrites the record and
// checks the hash. Both happen on player actions only. Measured with a full save (16 regular and
// 3 epic characters) on the real temporary folder's disk ("disk") and on a memory file system
// ("memory", /dev/shm), which shows how much of a save is the fsync.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Json.h"
#include "game/frontend/SaveData.h"
#include "game/frontend/Tarn_SaveLoad.h"

namespace fs = std::filesystem;
using game::SaveData;
using game::Tarn_SaveLoad;

namespace {

class Folder {
public:
    explicit Folder(bool memory) {
        fs::path base = memory && fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                               : fs::temp_directory_path();
        std::string pattern = (base / "skirmish-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        engine::DataFolder::SetPath(path_);
    }
    ~Folder() {
        engine::DataFolder::ResetPath();
        std::error_code ec;
        fs::remove_all(path_, ec);
    }

private:
    fs::path path_;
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

}  // namespace

BENCHMARK(BM_Hash)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
