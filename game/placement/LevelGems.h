// What a level's winning army asks of a player's gems. The roster places every regular character
// at the upgrade level the player owns, and upgrades are bought with the gems that won levels
// pay; so a winning army is only a proof that its level can be won when its upgrades can have
// been bought with what the levels before it pay. This is the arithmetic of that proof, one line
// per level, for `skirmish levels --check`.
#pragma once

#include <string>
#include <vector>

#include "game/placement/LevelData.h"
#include "game/state/CatalogueRecords.h"

namespace game {

// A won level's gem reward, whatever its RewardAmount says; paid once per play of the level.
inline constexpr int kLevelRewardGems = 10;

// The gems a won level pays: the fixed reward when it gives rewards and a bracket with a Coins
// entry can be met by a win (an untimed level is won at 0 % of its time left), otherwise 0.
int LevelGemReward(const LevelRecord& level);

// One character of a winning army above its first level.
struct ArmyUpgrade {
    std::string Character;
    int Level = 1;  // as the upgrade screen counts: 1 to 4
    int Gems = 0;   // every purchase from level 1 up to it
};

struct LevelGems {
    int Level = 0;
    int Needed = 0;     // gems the army's upgrades cost
    int Available = 0;  // gems the levels before this one pay, each won once
    std::vector<ArmyUpgrade> Upgrades;
    // Set when no player can field the army: the upgrades cost more than the gems available, or
    // one character stands at two upgrade levels (a player owns one level of each).
    std::vector<std::string> Problems;
    bool Reachable() const { return Problems.empty(); }
};

// One line per level of `data`, in file order. Entries that do not parse or name no regular
// character of the catalogue are left to the winning-army check and cost nothing here.
std::vector<LevelGems> WinningArmyGems(const LevelsData& data,
                                       const std::vector<GameMetaData>& catalogue);

}  // namespace game
