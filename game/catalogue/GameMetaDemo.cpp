/*
 * Prints the whole catalogue as coloured text into a text field and logs the answers to two
 * queries about one character. OnStart sees to the saved progress first, since InitializeMetaList
 * works on it, while the report needs just the catalogue. The queries take their answers from
 * GameMeta and change nothing in the saved lists.
 */
#include "game/catalogue/GameMetaDemo.h"

#include "engine/core/Debug.h"
#include "game/catalogue/GameMeta.h"
#include "game/catalogue/UpgradeInfo.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/state/Tarn_SaveLoad.h"

namespace game {

namespace {

const char* NameOf(PurchaseTypes t) {
    switch (t) {
        case PurchaseTypes::None:
            return "None";
        case PurchaseTypes::Coins:
            return "Coins";
        case PurchaseTypes::Gems:
            return "Gems";
        case PurchaseTypes::Both:
            return "Both";
    }
    return "?";
}

const char* NameOf(PlayerRanks r) {
    // Indexed by the rank's number, so the order has to follow PlayerRanks; a number outside 0 to
    // 10 prints as "?".
    static const char* const names[] = {"None", "One",   "Two",   "Three", "Four", "Five",
                                        "Six",  "Seven", "Eight", "Nine",  "Ten"};
    const int i = static_cast<int>(r);
    return i >= 0 && i <= 10 ? names[i] : "?";
}

std::string Black(const std::string& value) {
    return "<color=black>" + value + "</color>";
}

}  // namespace

// Gives an empty string when there is no catalogue. The number printed for each upgrade is its
// position in the list, counted from 0, and not its UpgradeLevel field.
std::string GameMetaDemo::Report() {
    std::string out;
    const std::vector<GameMetaData>& list = GameMeta::GetMetaList();
    for (size_t i = 0; i < list.size(); ++i) {
        const GameMetaData& e = list[i];
        out += "{";
        out += "(" + Black(std::to_string(i)) + ") Name : " + Black(e.CharacterName) + ", ";
        out += "Character Type : " + Black(CharacterTypeName(e.CharacterType)) + ", ";
        out += "Purchase Type : " + Black(NameOf(e.PurchaseType)) + ", ";
        out += "Required Rank : " + Black(NameOf(e.RequiredRank)) + ", ";
        for (size_t j = 0; j < e.CharacterAttributes.size(); ++j) {
            const CharacterAttribute& a = e.CharacterAttributes[j];
            out += "Upgrade Level (" + Black(std::to_string(j)) + ")";
            out += "Health : " + Black(UpgradeInfo::FormatStat(a.Health)) + ", ";
            out += "Damage : " + Black(UpgradeInfo::FormatStat(a.Damage)) + ", ";
            out += "Speed : " + Black(UpgradeInfo::FormatStat(a.Speed)) + ", ";
            out += "Coins Price : " + Black(std::to_string(a.CoinsPrice)) + ", ";
            out += "Gems Price : " + Black(std::to_string(a.GemsPrice)) + ", ";
        }
        out += "}\n\n";
    }
    return out;
}

void GameMetaDemo::OnStart() {
    // Reading the file again would throw away what the live record has not saved yet (the gems of
    // a sandbox battle), so the file is read only when no screen of this process has read it.
    Tarn_SaveLoad::LoadWhenProcessBegins(GameManager::Instance().Initialized);
    // Appends, so text already in the field stays in front of the report.
    if (engine::Text* log = LogText.Get()) log->text += Report();
    // Tested here because InitializeMetaList logs an error when no progress is loaded.
    if (SaveData::Instance) GameMeta::InitializeMetaList();
}

// "False" also covers an id outside the catalogue, a character that is not in the saved list and
// missing progress.
void GameMetaDemo::IsUpgradeAvailable(int CharID) {
    engine::Debug::Log(GameMeta::IsUpgradeAvailable(CharID) ? "True" : "False");
}

void GameMetaDemo::GetSpecificCharacterMeta(int CharID) {
    // Upgrade ids count from 0, so 1 is the second level. A character with a single level gives
    // null, as does an unknown id.
    const auto meta = GameMeta::GetCharacterMeta(CharID, 1);
    if (!meta) {
        engine::Debug::LogError("GameMetaDemo: character " + std::to_string(CharID) +
                                " has no second level in the catalogue.");
        return;
    }
    engine::Debug::Log(meta->CharacterName);
}

}  // namespace game
