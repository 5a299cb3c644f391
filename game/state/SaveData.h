// SaveData: all of the player's progress, one record. The process holds exactly one live record in
// SaveData::Instance; every screen and battle reads and changes it directly, and whoever changes a
// field saves the whole file at once (Tarn_SaveLoad::SaveProgress).
//
// The field order below is the key order of the save file and of the hashed text: never reorder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/data/Json.h"
#include "game/state/CatalogueRecords.h"

namespace game {

enum class TeamType : int { USPolice = 0, Mob = 1 };

class SaveData {
public:
    // The graphics quality slider's range.
    static constexpr int kLowestQuality = 0;
    static constexpr int kHighestQuality = 2;

    // The live record of the process; not part of the file.
    static std::unique_ptr<SaveData> Instance;

    bool RemoveAds = false;                             // held in the file; nothing acts on it
    int Level = 1;                                      // highest open level number
    int Coins = 0;                                      // held in the file; no screen changes it
    int Gems = 0;                                       // the player's currency
    bool Sound = true;                                  // held in the file
    int qualitysetting = 2;                             // quality slider 0..2; outside the hash
    bool Postprocessing = false;                        // outside the hash
    std::vector<CharacterIdentification> CharacterIDs;  // entry i = regular character i
    std::vector<EpicCharacterInfo> EpicCharacters;      // entry k = k-th epic character
    bool TeamSelected = false;
    TeamType Type = TeamType::Mob;
    bool TutorialFirst = false;
    bool FirstEpic = false;
    bool UpgradeFirst = false;
    std::string hashOfSaveData;  // lowercase hex SHA-256 of the hashed text

    // A new game.
    SaveData() = default;
    // A new game, then the twelve values given; qualitysetting, Postprocessing and the hash keep
    // their new-game values (2, false, empty).
    SaveData(bool ads, int levels, int coins, std::vector<CharacterIdentification> charIDs,
             int gems, bool GameSound, std::vector<EpicCharacterInfo> epicInfo, TeamType Team,
             bool teamSelected, bool tutorial_first, bool upgrade_first, bool first_epic);

    // What makes this record unplayable ("Type is 2; it must be 0 (USPolice) or 1 (Mob)"), or
    // empty. Values only a hand edit or a bug can make: no faction, no open level, a negative
    // balance, a negative id or upgrade in a saved list.
    std::string Problem() const;

    // Adds to the gem balance, held within int's range: a sum past the top stays at the top.
    void AddGems(int amount);

    SKIRMISH_JSON_FIELDS(RemoveAds, Level, Coins, Gems, Sound, qualitysetting, Postprocessing,
                         CharacterIDs, EpicCharacters, TeamSelected, Type, TutorialFirst, FirstEpic,
                         UpgradeFirst, hashOfSaveData)
};

}  // namespace game
