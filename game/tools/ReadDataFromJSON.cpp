/*
 * Turns character-table rows into catalogue entries grouped by character id. GetData has the
 * shared CSVParsing instance read the file, refuses a table with a malformed value or an id above
 * the limit, and passes the rows to Convert. Convert finds the highest id, then gathers each id's
 * rows through RetrieveValueOfSameCharacter and fills one entry from them. Rows, entries and the
 * last error stay in the object, so each run replaces what the previous one left there.
 */
#include "game/tools/ReadDataFromJSON.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "game/tools/CSVParsing.h"
#include "game/tools/CsvFileReader.h"

namespace game {

ReadDataFromJSON& ReadDataFromJSON::Instance() {
    static ReadDataFromJSON instance;
    return instance;
}

bool ReadDataFromJSON::GetData(const std::string& path) {
    lastError_.clear();
    if (MetaValues) MetaValues->clear();
    CSVParsing& parser = CSVParsing::Instance();
    try {
        Meta = parser.readData(path);
    } catch (const CsvFormatError& e) {
        // The throw skipped the assignment above, so Meta would otherwise still hold the rows of
        // an earlier call.
        Meta.clear();
        MetaValues = std::vector<GameMetaData>();
        lastError_ = path + " " + e.what();
        engine::Debug::LogError("Character table " + lastError_ + "; nothing was converted.");
        return false;
    }
    bool readable = !parser.LastReadFailed();

    // Every physical line after the header is one row, so row i sits on line i + 2.
    for (size_t i = 0; i < Meta.size(); ++i) {
        // Only the upper bound is tested: a row with id 0 or below passes, and Convert, which
        // counts from 1, never picks it up.
        if (Meta[i].CharacterID <= kCharacterIdLimit) continue;
        MetaValues = std::vector<GameMetaData>();
        lastError_ = path + " line " + std::to_string(i + 2) + ": CharacterID " +
                     std::to_string(Meta[i].CharacterID) + " is above the limit of " +
                     std::to_string(kCharacterIdLimit);
        engine::Debug::LogError("Character table " + lastError_ + "; nothing was converted.");
        return false;
    }

    // Runs even after a failed read, so MetaValues is rebuilt before the failure is reported.
    Convert(Meta);
    if (!readable) {
        lastError_ = path + " could not be read";
        return false;
    }
    return true;
}

void ReadDataFromJSON::Convert(std::vector<MetaInfo> rows) {
    Meta = std::move(rows);
    for (const MetaInfo& row : Meta)
        MaxCharacterId = std::max(MaxCharacterId, std::min(row.CharacterID, kCharacterIdLimit));
    MetaValues = std::vector<GameMetaData>();
    // Gaps are filled so that position stays id - 1: ids 1 and 3 give three entries, the middle
    // one empty.
    for (int id = 1; id <= MaxCharacterId; ++id) {
        val = RetrieveValueOfSameCharacter(Meta, id);
        GameMetaData entry;
        for (int index : val) {
            const MetaInfo& row = Meta[index];
            CharacterAttribute attribute;
            attribute.Health = row.Health;
            attribute.AttackDelay = row.AttackDelay;
            attribute.Damage = row.Damage;
            attribute.GemsPrice = row.Gems;
            attribute.CoinsPrice = row.Coins;
            attribute.AttackRange = row.Range;
            attribute.Speed = row.Speed;
            SetUpgradeValue(attribute, row.Upgrades);
            // An unrecognised type keeps the one set by an earlier row of this id, whereas the
            // name below is overwritten by every row, even with empty text.
            SetCharacterType(entry, row.Type);
            entry.CharacterName = row.Name;
            entry.CharacterAttributes.push_back(attribute);
        }
        MetaValues->push_back(std::move(entry));
    }
}

std::vector<int> ReadDataFromJSON::RetrieveValueOfSameCharacter(const std::vector<MetaInfo>& rows,
                                                                int characterId) {
    std::vector<int> indices;
    // Scanning upwards keeps file order, which becomes the order of the entry's stat blocks.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].CharacterID == characterId) indices.push_back(static_cast<int>(i));
    return indices;
}

void ReadDataFromJSON::SetUpgradeValue(CharacterAttribute& attribute, int value) {
    switch (value) {
        case 1:
            attribute.UpgradeLevel = UpgradeLevels::LevelOne;
            break;
        case 2:
            attribute.UpgradeLevel = UpgradeLevels::LevelTwo;
            break;
        case 3:
            attribute.UpgradeLevel = UpgradeLevels::LevelThree;
            break;
        case 4:
            attribute.UpgradeLevel = UpgradeLevels::LevelFour;
            break;
        default:
            break;
    }
}

void ReadDataFromJSON::SetCharacterType(GameMetaData& entry, const std::string& value) {
    for (const CharacterTypes type : kAllCharacterTypes)
        if (value == CharacterTypeName(type)) entry.CharacterType = type;
}

}  // namespace game
