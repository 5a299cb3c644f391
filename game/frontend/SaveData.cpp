/*
 * Defines the slot of the live record, empty until one is put there, and the constructor that
 * fills a record from given values.
 */
#include "game/frontend/SaveData.h"

namespace game {

std::unique_ptr<SaveData> SaveData::Instance;

// The last two flags come in the order upgrade, epic, the reverse of the fields; swapped bool
// arguments would still compile.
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

}  // namespace game
