#include "game/state/Tarn_SaveLoad.h"

#include <filesystem>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Sha256.h"
#include "game/state/SavedGraphics.h"

namespace game {

bool Tarn_SaveLoad::s_fileOutOfReach = false;
std::string Tarn_SaveLoad::s_notice;
bool Tarn_SaveLoad::s_failedThisRun = false;

namespace {

bool HasRecord(const char* operation) {
    if (SaveData::Instance) return true;
    engine::Debug::LogError(std::string("Tarn_SaveLoad.") + operation +
                            " needs SaveData::Instance; create the live record first.");
    return false;
}

}  // namespace

std::string Tarn_SaveLoad::GetSavePath() {
    return (engine::DataFolder::Path() / kFileName).string();
}

SaveData Tarn_SaveLoad::SaveObjectCreator() {
    if (!HasRecord("SaveObjectCreator")) return SaveData();
    const SaveData& s = *SaveData::Instance;
    return SaveData(s.RemoveAds, s.Level, s.Coins, s.CharacterIDs, s.Gems, s.Sound,
                    s.EpicCharacters, s.Type, s.TeamSelected, s.TutorialFirst, s.UpgradeFirst,
                    s.FirstEpic);
}

std::string Tarn_SaveLoad::SaveObjectJSON() {
    if (!HasRecord("SaveObjectJSON")) return {};
    return engine::ToJsonText(SaveObjectCreator());
}

std::string Tarn_SaveLoad::HashGenerator(std::string_view saveContent) {
    return engine::Sha256Hex(saveContent);
}

void Tarn_SaveLoad::Report(std::string notice) {
    s_failedThisRun = true;
    if (s_notice.empty()) s_notice = std::move(notice);
}

bool Tarn_SaveLoad::SaveProgress() {
    if (!HasRecord("SaveProgress")) return false;
    SaveData::Instance->hashOfSaveData = HashGenerator(SaveObjectJSON());
    // The load said why once; saying it on every save would only repeat it.
    if (s_fileOutOfReach) {
        s_failedThisRun = true;
        return false;
    }
    if (!engine::DataFolder::Claim()) {
        s_fileOutOfReach = true;
        Report("Progress is not being saved: " + engine::DataFolder::ClaimProblem() + ".");
        return false;
    }
    const std::string path = GetSavePath();
    if (engine::Files::WriteAllText(path, engine::ToJsonText(*SaveData::Instance))) return true;
    Report("Progress could not be saved to " + path + " (see the log).");
    return false;
}

void Tarn_SaveLoad::DeleteProgress() {
    std::string path = GetSavePath();
    if (s_fileOutOfReach || !engine::DataFolder::Claim()) {
        engine::Debug::LogWarning("Save file " + path +
                                  " is out of reach this run; it is left as it is.");
        return;
    }
    if (engine::Files::Exists(path)) engine::Files::Delete(path);
}

bool Tarn_SaveLoad::KeepFileAside(const std::string& path, const std::string& suffix,
                                  std::string& keptAs) {
    // Never replace a file kept earlier: the first free name wins.
    keptAs = path + suffix;
    for (int n = 1; engine::Files::Exists(keptAs); ++n) {
        if (n > 999) return false;
        keptAs = path + suffix + "." + std::to_string(n);
    }
    return engine::Files::Move(path, keptAs);
}

bool Tarn_SaveLoad::WriteNewGame(const std::string& path, const char* why) {
    if (SaveProgress()) return true;
    engine::Debug::LogError("The new game could not be written to " + path + " (" + why +
                            "); progress of this run may be lost.");
    return false;
}

namespace {

void SayNotSaved(const std::string& path) {
    engine::Debug::LogWarning("Progress will not be saved during this run, so that " + path +
                              " is kept as it is.");
}

}  // namespace

void Tarn_SaveLoad::LoadProgress() {
    if (!HasRecord("LoadProgress")) return;
    const std::string path = GetSavePath();
    // Each load looks at the file afresh.
    s_fileOutOfReach = false;
    s_notice.clear();
    // A second copy of the game reads the progress but leaves the file to the first.
    if (!engine::DataFolder::Claim()) {
        s_fileOutOfReach = true;
        Report("Progress is not being saved: " + engine::DataFolder::ClaimProblem() + ".");
    }
    const bool mayWrite = !s_fileOutOfReach;
    // Read first, ask later: a file we may not look at must not pass for a missing one.
    const engine::ReadResult file = engine::Files::Read(path);
    if (file.Failure == engine::ReadFailure::Missing) {
        if (!mayWrite) return;  // a new game in memory
        if (WriteNewGame(path, "first launch"))
            engine::Debug::Log("New Game Creation Successful --> " + path);
        return;
    }
    if (file.Failure == engine::ReadFailure::Unreadable) {
        // The bytes may be a good save we cannot reach just now (permissions, a failing disk):
        // play on in memory and leave the file alone, so it is still there once the fault is
        // mended.
        s_fileOutOfReach = true;
        SaveData::Instance = std::make_unique<SaveData>();
        engine::Debug::LogError("Save file " + path + " could not be read: " + file.Reason +
                                ". A new game was started in memory.");
        SayNotSaved(path);
        Report("Your saved progress could not be read (" + file.Reason +
               "); this game is not being saved.");
        return;
    }

    // The overwrite is all or nothing: a file that does not fit leaves the live record untouched.
    bool read = file.Text &&
                engine::OverwriteFromText(*file.Text, *SaveData::Instance, "Save file " + path);
    const bool hashMatches =
        read && HashGenerator(SaveObjectJSON()) == SaveData::Instance->hashOfSaveData;
    std::string why =
        file.Text ? std::string("could not be read") : "could not be read (" + file.Reason + ")";
    // A file whose hash matches but whose values no game can reach was written by hand or by a
    // fault; playing it would open a level with no army.
    if (hashMatches) {
        if (const std::string problem = SaveData::Instance->Problem(); !problem.empty()) {
            engine::Debug::LogError("Save file " + path + ": " + problem + ".");
            why = "holds values no game can have (" + problem + ")";
            read = false;
        }
    }
    if (!read) {
        SaveData::Instance = std::make_unique<SaveData>();
        std::string keptAs;
        if (mayWrite && KeepFileAside(path, ".unreadable", keptAs)) {
            engine::Debug::LogWarning("Save file " + path + " " + why + "; it was kept as " +
                                      keptAs + " and a new game was started.");
            Report("Your saved progress " + why + "; it was kept as " + keptAs +
                   " and a new game was started.");
            WriteNewGame(path, "after an unreadable save");
        } else {
            s_fileOutOfReach = true;
            engine::Debug::LogError("Save file " + path + " " + why +
                                    (mayWrite ? " and could not be kept aside" : "") +
                                    "; a new game was started in memory and the file was left "
                                    "as it is.");
            SayNotSaved(path);
            Report("Your saved progress " + why + "; this game is not being saved.");
        }
        engine::Debug::Log("Game Load Successful --> " + path);
        return;
    }

    // The slider setting is outside the hash, so a hand edit stands; one the slider cannot show
    // is said aloud. The settings code leaves the quality as it is for such a value.
    const int quality = SaveData::Instance->qualitysetting;
    if (quality < SaveData::kLowestQuality || quality > SaveData::kHighestQuality)
        engine::Debug::LogWarning(
            "Save file " + path + " has qualitysetting " + std::to_string(quality) +
            ", outside the slider's " + std::to_string(SaveData::kLowestQuality) + " to " +
            std::to_string(SaveData::kHighestQuality) + "; the graphics quality is left as it is.");

    if (!hashMatches) {
        SaveData::Instance.reset();
        SaveData::Instance = std::make_unique<SaveData>();
        // The progress is reset, but the player's file is kept, not deleted.
        std::string keptAs;
        if (mayWrite && KeepFileAside(path, ".modified", keptAs)) {
            engine::Debug::LogWarning("Save file " + path +
                                      " did not match its hash; it was kept as " + keptAs + ".");
            WriteNewGame(path, "after a modified save");
        } else {
            s_fileOutOfReach = true;
            engine::Debug::LogError("Save file " + path + " did not match its hash" +
                                    (mayWrite ? " and could not be kept aside" : "") +
                                    "; it was left as it is and the new game is not saved this "
                                    "run.");
        }
        engine::Debug::LogWarning("Save file modification detected, Resetting your progress !");
    }
    engine::Debug::Log("Game Load Successful --> " + path);
}

bool Tarn_SaveLoad::LoadWhenProcessBegins(bool& initialized) {
    if (initialized) return false;
    SaveData::Instance = std::make_unique<SaveData>();
    LoadProgress();
    initialized = true;
    // The player's graphics choice holds from the first frame of every run, not only once the
    // settings panel has been opened.
    ApplySavedGraphics();
    return true;
}

void Tarn_SaveLoad::ResetProgress() {
    SaveData::Instance.reset();
    DeleteProgress();
    SaveData::Instance = std::make_unique<SaveData>();
    LoadProgress();
    // The new game's graphics defaults are what the file and the settings panel now show.
    ApplySavedGraphics();
}

}  // namespace game
