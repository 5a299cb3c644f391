#include "game/frontend/Tarn_SaveLoad.h"

#include <filesystem>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Sha256.h"
#include "game/frontend/SavedGraphics.h"

namespace game {

bool Tarn_SaveLoad::s_fileOutOfReach = false;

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

bool Tarn_SaveLoad::SaveProgress() {
    if (!HasRecord("SaveProgress")) return false;
    SaveData::Instance->hashOfSaveData = HashGenerator(SaveObjectJSON());
    // The load said so once; saying it on every save would only repeat it.
    if (s_fileOutOfReach) return false;
    return engine::Files::WriteAllText(GetSavePath(), engine::ToJsonText(*SaveData::Instance));
}

void Tarn_SaveLoad::DeleteProgress() {
    std::string path = GetSavePath();
    if (s_fileOutOfReach) {
        engine::Debug::LogWarning("Save file " + path +
                                  " could not be read this run; it is left as it is.");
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

void Tarn_SaveLoad::LoadProgress() {
    if (!HasRecord("LoadProgress")) return;
    const std::string path = GetSavePath();
    // Each load looks at the file afresh.
    s_fileOutOfReach = false;
    // Read first, ask later: a file we may not look at must not pass for a missing one.
    const engine::ReadResult file = engine::Files::Read(path);
    if (file.Failure == engine::ReadFailure::Missing) {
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
        engine::Debug::LogWarning("Progress will not be saved during this run, so that " + path +
                                  " is kept as it is.");
        return;
    }

    // The overwrite is all or nothing: a file that does not fit leaves the live record untouched.
    const bool read = file.Text && engine::OverwriteFromText(*file.Text, *SaveData::Instance,
                                                             "Save file " + path);
    if (!read) {
        SaveData::Instance = std::make_unique<SaveData>();
        std::string keptAs;
        const std::string what = file.Text ? std::string("could not be read")
                                           : "could not be read (" + file.Reason + ")";
        if (KeepFileAside(path, ".unreadable", keptAs)) {
            engine::Debug::LogWarning("Save file " + path + " " + what + "; it was kept as " +
                                      keptAs + " and a new game was started.");
            WriteNewGame(path, "after an unreadable save");
        } else {
            s_fileOutOfReach = true;
            engine::Debug::LogError("Save file " + path + " " + what +
                                    " and could not be kept aside; a new game was started in "
                                    "memory and the file was left as it is.");
            engine::Debug::LogWarning("Progress will not be saved during this run, so that " +
                                      path + " is kept as it is.");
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

    if (HashGenerator(SaveObjectJSON()) != SaveData::Instance->hashOfSaveData) {
        SaveData::Instance.reset();
        SaveData::Instance = std::make_unique<SaveData>();
        // The progress is reset, but the player's file is kept, not deleted.
        std::string keptAs;
        if (KeepFileAside(path, ".modified", keptAs)) {
            engine::Debug::LogWarning("Save file " + path +
                                      " did not match its hash; it was kept as " + keptAs + ".");
            WriteNewGame(path, "after a modified save");
        } else {
            s_fileOutOfReach = true;
            engine::Debug::LogError("Save file " + path +
                                    " did not match its hash and could not be kept aside; it was "
                                    "left as it is and the new game is not saved this run.");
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
