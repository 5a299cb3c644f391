// The catalogue's records and enumerations: one entry per character (GameMetaData) with one stat
// block per upgrade level (CharacterAttribute), and the two saved-list entries that record what the
// player owns (CharacterIdentification, EpicCharacterInfo).
//
// A character id is the position of its entry in the catalogue list and an upgrade id the position
// of a stat block inside the entry; the regular characters come first (ids 0-15), the epic ones
// after them. Enumerations are written to JSON as their numbers, so their values never change.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "engine/data/Json.h"

namespace game {

enum class CharacterTypes : int {
    Ranged = 0,
    Melee = 1,
    Cavalry = 2,
    Heavy = 3,
    Healer = 4,
    Special = 5,
    Epic = 6
};

// Every class, in the roster's tab order.
inline constexpr CharacterTypes kAllCharacterTypes[] = {
    CharacterTypes::Ranged, CharacterTypes::Melee,   CharacterTypes::Cavalry, CharacterTypes::Heavy,
    CharacterTypes::Healer, CharacterTypes::Special, CharacterTypes::Epic};

// The member's name ("Ranged" ... "Epic"), as the character table and the roster tabs write it;
// "?" for a value outside the enumeration.
constexpr const char* CharacterTypeName(CharacterTypes type) {
    switch (type) {
        case CharacterTypes::Ranged:
            return "Ranged";
        case CharacterTypes::Melee:
            return "Melee";
        case CharacterTypes::Cavalry:
            return "Cavalry";
        case CharacterTypes::Heavy:
            return "Heavy";
        case CharacterTypes::Healer:
            return "Healer";
        case CharacterTypes::Special:
            return "Special";
        case CharacterTypes::Epic:
            return "Epic";
    }
    return "?";
}

enum class UpgradeLevels : int { LevelOne = 0, LevelTwo = 1, LevelThree = 2, LevelFour = 3 };

enum class PurchaseTypes : int { None = 0, Coins = 1, Gems = 2, Both = 3 };

enum class PlayerRanks : int {
    None = 0,
    One = 1,
    Two = 2,
    Three = 3,
    Four = 4,
    Five = 5,
    Six = 6,
    Seven = 7,
    Eight = 8,
    Nine = 9,
    Ten = 10
};

// One stat block: a character at one upgrade level.
struct CharacterAttribute {
    UpgradeLevels UpgradeLevel = UpgradeLevels::LevelOne;  // informative; lookups use the position
    float Health = 0;                                      // hit points [> 0]
    float Damage = 0;                                      // per hit
    float Speed = 0;                                       // movement, units/s
    float AttackRange = 0;  // halved at unit start, then compared with squared distance
    float AttackDelay = 0;  // state-machine ticks of 0.1 between attacks
    int CoinsPrice = 0;     // placing one unit at this level
    int GemsPrice = 0;      // level k >= 1: upgrading k-1 -> k; level 0 of an Epic: its unlock

    SKIRMISH_JSON_FIELDS(UpgradeLevel, Health, Damage, Speed, AttackRange, AttackDelay, CoinsPrice,
                         GemsPrice)
};

// The stats of the units a character brings into battle with it (the Command Truck's Patrol
// Drones), the same at every upgrade level of the character. `Name` is the carried unit's name.
struct CarriedUnitStats {
    std::string Name;
    float Health = 0;       // hit points [> 0]
    float Damage = 0;       // per hit
    float Speed = 0;        // movement, units/s
    float AttackRange = 0;  // halved at unit start, then compared with squared distance
    float AttackDelay = 0;  // state-machine ticks of 0.1 between attacks [> 0]

    SKIRMISH_JSON_FIELDS(Name, Health, Damage, Speed, AttackRange, AttackDelay)
};

// One catalogue entry. Team A fields serve the USPolice faction, team B fields the Mob faction.
// Icons and materials are names that content/ registers (CatalogueAssets); unit templates are
// registered templates, written to JSON by name.
struct GameMetaData {
    std::string CharacterName;  // display name, also the name of each placed unit
    CharacterTypes CharacterType = CharacterTypes::Ranged;
    PurchaseTypes PurchaseType = PurchaseTypes::None;  // carried and reported only
    PlayerRanks RequiredRank = PlayerRanks::None;      // carried and reported only
    std::string IconTeamA;
    std::string IconTeamB;
    engine::Template TemplateTeamA;
    engine::Template TemplateTeamB;
    std::string TeamA;  // material names; carried, not applied
    std::string TeamB;
    std::vector<CarriedUnitStats> CarriedUnits;           // empty for most characters
    std::vector<CharacterAttribute> CharacterAttributes;  // element k is upgrade id k

    SKIRMISH_JSON_FIELDS(CharacterName, CharacterType, PurchaseType, RequiredRank, IconTeamA,
                         IconTeamB, TemplateTeamA, TemplateTeamB, TeamA, TeamB, CarriedUnits,
                         CharacterAttributes)
};

// Saved entry of an owned regular character: entry i of SaveData::CharacterIDs is character i.
struct CharacterIdentification {
    int CharacterID = 0;
    int UpgradeID = 0;  // the owned level

    CharacterIdentification() = default;
    CharacterIdentification(int CharID, int upgradeID)
        : CharacterID(CharID), UpgradeID(upgradeID) {}

    SKIRMISH_JSON_FIELDS(CharacterID, UpgradeID)
};

// Saved entry of an epic character: entry k of SaveData::EpicCharacters is the k-th epic.
struct EpicCharacterInfo {
    int CharacterID = 0;
    bool Unlock = false;

    EpicCharacterInfo() = default;
    EpicCharacterInfo(int CharID, bool UnlockInfo) : CharacterID(CharID), Unlock(UnlockInfo) {}

    SKIRMISH_JSON_FIELDS(CharacterID, Unlock)
};

}  // namespace game
