// ReadDataFromJSON: the converter from character-table rows to catalogue entries.
//
// For every id from 1 to MaxCharacterId it makes one entry (catalogue id = table id - 1) whose stat
// blocks are that id's rows in file order; the last row of an id decides the entry's name and
// class. An id with no rows still gets an entry, empty. Fields the table does not carry (purchase
// type, rank, icons, templates, materials) keep their defaults; the import tool takes them from the
// existing catalogue (GameMetaImport).
//
// MaxCharacterId is only ever raised, never reset, so a second conversion on the same instance
// keeps a larger maximum from an earlier file. Ids above kCharacterIdLimit are refused: a typo
// such as 1000000 would otherwise make a million empty entries.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/state/CatalogueRecords.h"
#include "game/tools/MetaInfo.h"

namespace game {

class ReadDataFromJSON {
public:
    static constexpr int kCharacterIdLimit = 1000;

    static ReadDataFromJSON& Instance();

    std::vector<MetaInfo> Meta;
    std::optional<std::vector<GameMetaData>> MetaValues;  // none until a conversion runs
    int MaxCharacterId = 0;
    std::string CSVPath;
    std::string DatabaseAssetName = "GameMeta";
    std::string DatabaseAssetPath = "ExternalAssets/GameMetaSystem/Resources";
    std::string DatabaseAssetBackupPath = "ExternalAssets/GameMetaSystem/Backup";
    std::string DatabaseAssetExtension = ".asset";
    std::vector<int> val;  // row indices of the character being converted

    void SetVariables(const std::string& path) { CSVPath = path; }

    // Converts the table at CSVPath (or `path`). True on success. False, with the reason logged
    // and in LastError(), when the file cannot be read (MetaValues is then what the empty row
    // list gives), when a number does not parse or an id is out of range (MetaValues is empty).
    bool GetData() { return GetData(CSVPath); }
    bool GetData(const std::string& path);
    // Converts rows already read (the second half of GetData).
    void Convert(std::vector<MetaInfo> rows);

    const std::optional<std::vector<GameMetaData>>& GetFinalReadMeta() const { return MetaValues; }
    const std::string& LastError() const { return lastError_; }

    // Indices (ascending) of the rows whose CharacterID equals `characterId`.
    static std::vector<int> RetrieveValueOfSameCharacter(const std::vector<MetaInfo>& rows,
                                                         int characterId);
    // 1..4 -> LevelOne..LevelFour; any other number leaves the level as it is.
    static void SetUpgradeValue(CharacterAttribute& attribute, int value);
    // The seven CharacterTypes names, exact and case-sensitive; any other text changes nothing.
    static void SetCharacterType(GameMetaData& entry, const std::string& value);

private:
    std::string lastError_;
};

}  // namespace game
