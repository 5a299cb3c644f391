// The save survives being killed at any moment: a child process saves in a loop and is killed
// with SIGKILL at random points, hundreds of times; after each kill SavedGame.json must be a
// complete save, valid and matching its hash, and the old one or a newer one, never empty or
// partial.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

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

constexpr int kKills = 300;

// Saves forever, each save one more gem than the last, starting from what the file holds. Says
// on `ready` when it starts saving, so that the parent's random delay starts then and not at a
// fork that a busy machine may take a while to schedule.
[[noreturn]] void SaveInALoop(int fromGems, int ready) {
    engine::Debug::SetConsoleEnabled(false);
    SaveData::Instance = std::make_unique<SaveData>();
    SaveData& s = *SaveData::Instance;
    s.Level = 3;
    s.CharacterIDs = {{0, 1}, {1, 2}, {2, 0}};
    s.EpicCharacters = {{16, true}};
    const char go = 1;
    if (::write(ready, &go, 1) != 1) std::_Exit(4);
    for (int gems = fromGems + 1;; ++gems) {
        s.Gems = gems;
        if (!Tarn_SaveLoad::SaveProgress()) std::_Exit(3);
    }
}

// The gems of a complete save whose hash matches; nothing for anything else.
std::optional<int> VerifiedGems(const std::string& path) {
    const std::optional<std::string> text = engine::Files::ReadAllText(path);
    if (!text) return std::nullopt;
    auto record = std::make_unique<SaveData>();
    if (!engine::OverwriteFromText(*text, *record, "crash test")) return std::nullopt;
    SaveData::Instance = std::move(record);
    if (Tarn_SaveLoad::HashGenerator(Tarn_SaveLoad::SaveObjectJSON()) !=
        SaveData::Instance->hashOfSaveData)
        return std::nullopt;
    return SaveData::Instance->Gems;
}

TEST(SaveCrash, AKillAtAnyMomentLeavesTheOldOrTheNewCompleteFile) {
    const test_support::TempDataFolder folder("crash");
    engine::DataFolder::SetPath(folder.path());
    const std::string path = Tarn_SaveLoad::GetSavePath();

    // A first complete save to start from.
    SaveData::Instance = std::make_unique<SaveData>();
    ASSERT_TRUE(Tarn_SaveLoad::SaveProgress());
    int gems = 0;
    std::mt19937 random(17);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int advanced = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveInALoop(gems, ready[1]);
        char go = 0;
        const ssize_t got = ::read(ready[0], &go, 1);
        ::close(ready[0]);
        ::close(ready[1]);
        ASSERT_EQ(got, 1) << "the saver did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;

        const std::optional<int> now = VerifiedGems(path);
        ASSERT_TRUE(now) << "after kill " << kill << " the file is not a complete, verified save";
        ASSERT_GE(*now, gems) << "after kill " << kill << " the file went back to an older save";
        advanced += *now > gems;
        gems = *now;
    }
    // Most kills land during a save or between two; some saves got through in between.
    EXPECT_GT(advanced, kKills / 10);

    // The temporary files of killed saves go with the next good save.
    SaveData::Instance->Gems = gems + 1;
    ASSERT_TRUE(Tarn_SaveLoad::SaveProgress());
    // Apart from the save, only the folder's lock file remains.
    for (const auto& e : fs::directory_iterator(folder.path()))
        if (e.path().filename() != ".skirmish.lock") {
            EXPECT_EQ(e.path().filename(), "SavedGame.json") << "left behind";
        }

    SaveData::Instance.reset();
    engine::DataFolder::ResetPath();
}

}  // namespace
