/*
 * Looks up a character's stats by character id and upgrade id, and appends characters that the
 * saved lists lack. Lookups go through Loaded, which keeps its own pointer to the catalogue that
 * GameMetaAsset loads. Work on the saved lists also needs SaveData::Instance to be set beforehand;
 * without it the call logs an error and changes nothing. The two Add functions touch just the live
 * record, and InitializeMetaList writes it out once after its appends.
 */
#include "game/catalogue/GameMeta.h"

#include <string>

#include "engine/core/Debug.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {
namespace {

// Returns a reference, so callers assign the cache through it; the static inside is built on first
// use and does not depend on the start-up order of other files.
std::shared_ptr<GameMetaAsset>& Cached() {
    static std::shared_ptr<GameMetaAsset> asset;
    return asset;
}

bool HasSaveData(const char* operation) {
    if (SaveData::Instance) return true;
    engine::Debug::LogError(std::string("GameMeta.") + operation +
                            " needs the saved progress: load it first (SaveData::Instance is "
                            "empty).");
    return false;
}

bool IsEpic(const GameMetaData& entry) {
    return entry.CharacterType == CharacterTypes::Epic;
}

}  // namespace

std::shared_ptr<GameMetaAsset> GameMeta::Loaded() {
    if (!Cached()) Cached() = GameMetaAsset::Instance();
    return Cached();
}

GameMetaAsset* GameMeta::Instance() {
    return Loaded().get();
}

// Both caches change together: if just this one were emptied, the next Loaded would fetch the old
// catalogue back from GameMetaAsset.
void GameMeta::SetInstance(std::shared_ptr<GameMetaAsset> asset) {
    Cached() = asset;
    GameMetaAsset::SetInstance(std::move(asset));
}

const std::vector<GameMetaData>& GameMeta::GetMetaList() {
    // Static, so the returned reference stays valid when there is no catalogue.
    static const std::vector<GameMetaData> kEmpty;
    GameMetaAsset* asset = Instance();
    return asset ? asset->MetaData : kEmpty;
}

std::shared_ptr<const CharacterAttribute> GameMeta::GetUpgradeMeta(int CharacterID, int UpgradeID) {
    std::shared_ptr<GameMetaAsset> asset = Loaded();
    if (!asset) return nullptr;
    // With 18 characters, id 17 is the last one accepted and 18 gives null; upgrade ids are
    // bounded the same way.
    if (CharacterID < 0 || CharacterID >= static_cast<int>(asset->MetaData.size())) return nullptr;
    const GameMetaData& entry = asset->MetaData[CharacterID];
    if (UpgradeID < 0 || UpgradeID >= static_cast<int>(entry.CharacterAttributes.size()))
        return nullptr;
    // Aliasing pointer: shares ownership of the whole catalogue, points at one block.
    return std::shared_ptr<const CharacterAttribute>(asset, &entry.CharacterAttributes[UpgradeID]);
}

std::shared_ptr<CharacterMeta> GameMeta::GetCharacterMeta(int charID, int upgradeID) {
    std::shared_ptr<const CharacterAttribute> block = GetUpgradeMeta(charID, upgradeID);
    if (!block) return nullptr;
    // A non-null block proves that the cache is filled and charID is in range, so neither is
    // tested again.
    const GameMetaData& e = Cached()->MetaData[charID];
    return std::make_shared<CharacterMeta>(
        e.CharacterName, e.CharacterType, e.PurchaseType, e.RequiredRank, e.TeamA, e.TeamB,
        std::move(block), e.IconTeamA, e.IconTeamB, e.TemplateTeamA, e.TemplateTeamB);
}

bool GameMeta::IsUpgradeAvailable(int charID) {
    if (!HasSaveData("IsUpgradeAvailable")) return false;
    const std::vector<GameMetaData>& list = GetMetaList();
    bool valid = charID >= 0 && charID < static_cast<int>(list.size());
    bool result = false;
    for (const CharacterIdentification& saved : SaveData::Instance->CharacterIDs) {
        if (saved.CharacterID != charID || !valid) continue;
        // With four levels last is 3: a saved UpgradeID of 2 gives true and 3 gives false. A
        // character without levels gives -1, so a saved 0 is false too.
        int last = static_cast<int>(list[charID].CharacterAttributes.size()) - 1;
        result = saved.UpgradeID < last;
    }
    return result;
}

void GameMeta::InitializeMetaList() {
    if (!HasSaveData("InitializeMetaList")) return;
    // Going on with the empty list would append nothing, yet still write a save.
    if (!Instance()) {
        engine::Debug::LogError(
            "GameMeta.InitializeMetaList: no character catalogue; the saved lists stay as they "
            "are.");
        return;
    }
    const std::vector<GameMetaData>& list = GetMetaList();
    const int n = static_cast<int>(list.size());
    SaveData& save = *SaveData::Instance;
    auto regularCount = [&] { return static_cast<int>(save.CharacterIDs.size()); };
    auto epicCount = [&] { return static_cast<int>(save.EpicCharacters.size()); };

    // Regular characters. The length is re-read at every step: each append moves the threshold.
    if (save.CharacterIDs.empty()) {
        for (int i = 0; i < n; ++i)
            if (!IsEpic(list[i])) AddCharacterToSaveData(i);
    } else if (regularCount() != n) {
        // With 16 regular characters and 10 saved, id 10 passes because 10 > 9; the append lifts
        // the threshold to 10, so id 11 passes next, and so on up to 15.
        for (int i = 0; i < n; ++i)
            if (!IsEpic(list[i]) && i > regularCount() - 1) AddCharacterToSaveData(i);
    }

    // Epic characters, addressed after the regular ones.
    if (save.EpicCharacters.empty()) {
        for (int i = 0; i < n; ++i)
            if (IsEpic(list[i])) AddEpicCharacterToSaveData(i);
    } else if (epicCount() != n - regularCount()) {
        // Must follow the regular block, because the regular count serves as the id of the first
        // epic. With 16 regular, 2 epic and 1 epic saved, j = 1 gives id 17 and is appended.
        for (int j = 0; j < n - regularCount(); ++j) {
            int i = j + regularCount();
            if (IsEpic(list[i]) && j > epicCount() - 1) AddEpicCharacterToSaveData(i);
        }
    }

    Tarn_SaveLoad::SaveProgress();
}

// Checks neither the id nor whether the character is already listed, and does not save;
// InitializeMetaList takes care of these around its calls.
void GameMeta::AddCharacterToSaveData(int charID) {
    if (!HasSaveData("AddCharacterToSaveData")) return;
    SaveData::Instance->CharacterIDs.emplace_back(charID, 0);
}

void GameMeta::AddEpicCharacterToSaveData(int charID) {
    if (!HasSaveData("AddEpicCharacterToSaveData")) return;
    SaveData::Instance->EpicCharacters.emplace_back(charID, false);
}

}  // namespace game
