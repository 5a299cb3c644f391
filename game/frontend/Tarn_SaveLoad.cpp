#include "game/frontend/Tarn_SaveLoad.h"

#include <filesystem>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/data/Files.h"
#include "engine/data/Sha256.h"
#include "game/frontend/SavedGraphics.h"

namespace game {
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
    return engine::Files::WriteAllText(GetSavePath(), engine::ToJsonText(*SaveData::Instance));
}

void Tarn_SaveLoad::DeleteProgress() {
    std::string path = GetSavePath();
    if (engine::Files::Exists(path)) engine::Files::Delete(path);
}

bool Tarn_SaveLoad::KeepUnreadableFile(const std::string& path, std::string& keptAs) {
    // Never replace a file kept earlier: the first free name wins.
    keptAs = path + ".unreadable";
    for (int n = 1; engine::Files::Exists(keptAs); ++n) {
        if (n > 999) return false;
        keptAs = path + ".unreadable." + std::to_string(n);
    }
    return engine::Files::Move(path, keptAs);
}

void Tarn_SaveLoad::LoadProgress() {
    if (!HasRecord("LoadProgress")) return;
    const std::string path = GetSavePath();
    if (!engine::Files::Exists(path)) {
        engine::Debug::Log("New Game Creation Successful --> " + path);
        SaveProgress();
        return;
    }

    // The overwrite is all or nothing: a file that does not fit leaves the live record untouched.
    std::optional<std::string> text = engine::Files::ReadAllText(path);
    bool read = text && engine::OverwriteFromText(*text, *SaveData::Instance, "Save file " + path);
    if (!read) {
        SaveData::Instance = std::make_unique<SaveData>();
        std::string keptAs;
        if (KeepUnreadableFile(path, keptAs)) {
            engine::Debug::LogWarning("Save file " + path + " could not be read; it was kept as " +
                                      keptAs + " and a new game was started.");
            SaveProgress();
        } else {
            engine::Debug::LogError("Save file " + path +
                                    " could not be read and could not be kept aside; a new game "
                                    "was started and the file was left as it is.");
        }
        engine::Debug::Log("Game Load Successful --> " + path);
        return;
    }

    if (HashGenerator(SaveObjectJSON()) != SaveData::Instance->hashOfSaveData) {
        SaveData::Instance.reset();
        SaveData::Instance = std::make_unique<SaveData>();
        DeleteProgress();
        SaveProgress();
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
