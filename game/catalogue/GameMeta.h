// GameMeta: the catalogue's static access point. Turns a character id and an upgrade id into stats
// and assets, and keeps the player's saved character lists in step with the catalogue.
//
// Catalogue order is the data contract: every regular character first (ids 0-15), every Epic one
// after them; SaveData::CharacterIDs holds one entry per regular character in catalogue order and
// SaveData::EpicCharacters one per epic character.
//
// Without a loaded catalogue (the resource is missing or broken) every operation logs an error and
// returns its safe value: an empty list, none, false, or no change to the saved lists.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "game/catalogue/CharacterMeta.h"
#include "game/catalogue/GameMetaAsset.h"

namespace game {

class GameMeta {
public:
    static constexpr std::string_view DatabaseAssetName = "GameMeta";
    static constexpr std::string_view DatabaseAssetPath = "ExternalAssets/GameMetaSystem/Resources";
    static constexpr std::string_view DatabaseAssetBackupPath =
        "ExternalAssets/GameMetaSystem/Backup";
    static constexpr std::string_view DatabaseAssetExtension = ".asset";

    // The catalogue, loaded on first use; null while it cannot be loaded (retried on every call).
    static GameMetaAsset* Instance();
    // Replaces the cached catalogue (tests, tools); null forgets it so that the next use loads.
    static void SetInstance(std::shared_ptr<GameMetaAsset> asset);

    // The catalogue's own list (not a copy); empty without a catalogue.
    static const std::vector<GameMetaData>& GetMetaList();

    // A new record of character `charID` at upgrade `upgradeID`, sharing the catalogue's stat
    // block; null when either id is outside the catalogue.
    static std::shared_ptr<CharacterMeta> GetCharacterMeta(int charID, int upgradeID);

    // The catalogue's stat block of `CharacterID` at `UpgradeID`, under the same bounds as
    // GetCharacterMeta: null when either id is outside the catalogue, never a neighbouring level
    // (an upgrade screen asking for "the next level" of a maxed character gets none).
    static std::shared_ptr<const CharacterAttribute> GetUpgradeMeta(int CharacterID, int UpgradeID);

    // True when the saved entry of a valid regular character is below its last level.
    static bool IsUpgradeAvailable(int charID);

    // Appends to the saved lists every catalogue character they do not hold yet, then saves.
    static void InitializeMetaList();

    static void AddCharacterToSaveData(int charID);
    static void AddEpicCharacterToSaveData(int charID);

private:
    static std::shared_ptr<GameMetaAsset> Loaded();
};

}  // namespace game
