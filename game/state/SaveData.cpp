/*
 * Holds the live progress record and the operations that fill it, check it and add gems to it; a
 * text from Problem makes LoadProgress start a new game even though the hash matched.
 */
#include "game/state/SaveData.h"

#include "game/state/Currency.h"

namespace game {

std::unique_ptr<SaveData> SaveData::Instance;

// The parameters do not follow the field order: upgrade_first comes before first_epic, and swapped
// bools or ints would still compile.
SaveData::SaveData(bool ads, int levels, int coins, std::vector<CharacterIdentification> charIDs,
                   int gems, bool GameSound, std::vector<EpicCharacterInfo> epicInfo, TeamType Team,
                   bool teamSelected, bool tutorial_first, bool upgrade_first, bool first_epic)
    : SaveData() {
    RemoveAds = ads;
    Level = levels;
    Coins = coins;
    CharacterIDs = std::move(charIDs);
    EpicCharacters = std::move(epicInfo);
    Gems = gems;
    Sound = GameSound;
    Type = Team;
    FirstEpic = first_epic;
    TeamSelected = teamSelected;
    TutorialFirst = tutorial_first;
    UpgradeFirst = upgrade_first;
}

std::string SaveData::Problem() const {
    // TeamType has int underneath, so it can hold a value such as 2 that names no faction.
    if (Type != TeamType::USPolice && Type != TeamType::Mob)
        return "Type is " + std::to_string(static_cast<int>(Type)) +
               "; it must be 0 (USPolice) or 1 (Mob)";
    if (Level < 1) return "Level is " + std::to_string(Level) + "; it must be 1 or more";
    if (Gems < 0) return "Gems is " + std::to_string(Gems) + "; it must be 0 or more";
    if (Coins < 0) return "Coins is " + std::to_string(Coins) + "; it must be 0 or more";
    // An empty list passes; only the signs are checked, not whether an id exists.
    for (size_t i = 0; i < CharacterIDs.size(); ++i)
        if (CharacterIDs[i].CharacterID < 0 || CharacterIDs[i].UpgradeID < 0)
            return "CharacterIDs[" + std::to_string(i) +
                   "] has a negative CharacterID or UpgradeID";
    for (size_t i = 0; i < EpicCharacters.size(); ++i)
        if (EpicCharacters[i].CharacterID < 0)
            return "EpicCharacters[" + std::to_string(i) + "] has a negative CharacterID";
    return {};
}

void SaveData::AddGems(int amount) {
    Gems = AddCurrency(Gems, amount);
}

}  // namespace game
