// Rows of the character table (assets/characters.csv): one row per character per upgrade level.
// The field names are the column names the table's header matches (ignoring case and spaces).
#pragma once

#include <string>
#include <vector>

#include "engine/data/Json.h"

namespace game {

struct MetaInfo {
    int CharacterID = 0;  // 1-based; rows sharing an id are that character's upgrade levels
    std::string Name;
    std::string Type;  // one of the CharacterTypes member names
    int Upgrades = 0;  // upgrade level number 1..4
    float Health = 0;
    float Damage = 0;
    float Speed = 0;
    float Range = 0;
    float AttackDelay = 0;
    int Coins = 0;
    int Gems = 0;

    SKIRMISH_JSON_FIELDS(CharacterID, Name, Type, Upgrades, Health, Damage, Speed, Range,
                         AttackDelay, Coins, Gems)
};

// The same row with whole-number health and damage; nothing converts into it.
struct MetaCharacterIdentification {
    int CharacterID = 0;
    std::string Name;
    std::string Type;
    int Upgrades = 0;
    int Health = 0;
    int Damage = 0;
    float Speed = 0;
    float Range = 0;
    float AttackDelay = 0;
    int Coins = 0;
    int Gems = 0;

    SKIRMISH_JSON_FIELDS(CharacterID, Name, Type, Upgrades, Health, Damage, Speed, Range,
                         AttackDelay, Coins, Gems)
};

// Process-wide holder of a list of rows.
class SaveMeta {
public:
    static SaveMeta& Instance();
    std::vector<MetaInfo> Meta;
};

}  // namespace game
