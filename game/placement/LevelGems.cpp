/*
 * Prices each level's winning army against the gems that the levels before it pay, walking the
 * levels in file order with a running total. An army costs the sum, over its different characters,
 * of the purchases up to the upgrade each one shows. The shortage of gems and a character standing
 * at two upgrades become text in the returned lines, and nothing is logged here.
 */
#include "game/placement/LevelGems.h"

#include <map>

#include "game/placement/LayoutEntry.h"

namespace game {

namespace {

bool PaysCoins(const Reward_Data& bracket) {
    for (const Reward_Info& info : bracket.RewardInfo)
        if (info.RewardType == RewardTypes::Coins) return true;
    return false;
}

// The gems of every purchase from the first level up to upgrade id `upgrade`.
int UpgradeCost(const GameMetaData& c, int upgrade) {
    // Entry 0 is the starting level and has no purchase, so the sum begins at 1: upgrade id 2
    // costs the GemsPrice of entries 1 and 2. The caller has already checked that the id lies
    // inside CharacterAttributes.
    int gems = 0;
    for (int k = 1; k <= upgrade; ++k)
        gems += c.CharacterAttributes[static_cast<size_t>(k)].GemsPrice;
    return gems;
}

std::string UpgradeList(const std::vector<ArmyUpgrade>& upgrades) {
    std::string text;
    for (const ArmyUpgrade& u : upgrades) {
        if (!text.empty()) text += ", ";
        text += u.Character + " level " + std::to_string(u.Level) + ": " + std::to_string(u.Gems);
    }
    return text;
}

LevelGems ArmyOf(const LevelsData& data, const LevelRecord& level,
                 const std::vector<GameMetaData>& catalogue, int available) {
    LevelGems line;
    line.Level = level.Number;
    line.Available = available;
    const std::string where = data.Source + ": level " + std::to_string(level.Number);
    std::map<int, int> owned;  // character id -> the upgrade id the army needs
    std::vector<int> order;    // character ids in the order the army names them
    for (const std::string& text : level.WinningArmy) {
        LayoutEntry e;
        std::string error;
        if (!ParseLayoutEntry(text, data.DelimiterChars, e, error)) continue;
        if (e.CharacterId < 0 || e.CharacterId >= static_cast<int>(catalogue.size())) continue;
        const GameMetaData& c = catalogue[static_cast<size_t>(e.CharacterId)];
        if (c.CharacterType == CharacterTypes::Epic || e.UpgradeId < 0 ||
            e.UpgradeId >= static_cast<int>(c.CharacterAttributes.size()))
            continue;
        // emplace leaves an existing entry alone, so a second unit of the same character adds no
        // cost, and `at` then points to the upgrade id kept so far.
        const auto [at, added] = owned.emplace(e.CharacterId, e.UpgradeId);
        if (added) {
            order.push_back(e.CharacterId);
        } else if (at->second != e.UpgradeId) {
            line.Problems.push_back(where + ": the winning army has " + c.CharacterName +
                                    " at levels " + std::to_string(at->second + 1) + " and " +
                                    std::to_string(e.UpgradeId + 1) +
                                    "; a player owns one level of each character");
            // The higher upgrade is the one priced, because its purchases include those of the
            // lower one: ids 1 and 3 cost entries 1 to 3 once.
            if (e.UpgradeId > at->second) at->second = e.UpgradeId;
        }
    }
    for (const int id : order) {
        const int upgrade = owned[id];
        if (upgrade == 0) continue;
        const GameMetaData& c = catalogue[static_cast<size_t>(id)];
        const int gems = UpgradeCost(c, upgrade);
        line.Upgrades.push_back({c.CharacterName, upgrade + 1, gems});
        line.Needed += gems;
    }
    if (line.Needed > line.Available)
        line.Problems.push_back(
            where + ": the winning army's upgrades cost " + std::to_string(line.Needed) +
            " gems (" + UpgradeList(line.Upgrades) + "), but the levels before it pay " +
            std::to_string(line.Available) + "; no player can own them by then");
    return line;
}

}  // namespace

int LevelGemReward(const LevelRecord& level) {
    if (!level.GiveReward) return 0;
    for (const Reward_Data& bracket : level.RewardLevels) {
        // Reversed bounds, such as 60 to 40, can hold no share of time. A bracket of 50 to 100
        // counts for a timed level but not for an untimed one, whose share is 0.
        if (!PaysCoins(bracket) || bracket.MinTime > bracket.MaxTime) continue;
        // The share of time left at a win: 0 without a time limit, 0 to 100 with one.
        const bool met = level.isTimeBased ? bracket.MinTime <= 100 && bracket.MaxTime >= 0
                                           : bracket.MinTime <= 0 && bracket.MaxTime >= 0;
        // The reward is fixed, so one bracket that can be met settles it and later ones add
        // nothing.
        if (met) return kLevelRewardGems;
    }
    return 0;
}

std::vector<LevelGems> WinningArmyGems(const LevelsData& data,
                                       const std::vector<GameMetaData>& catalogue) {
    std::vector<LevelGems> lines;
    int available = 0;
    for (const LevelRecord& level : data.Levels) {
        // The line is made before this level's own reward is added, since the army has to be
        // affordable before the level is won: if every level pays 10, level 3 sees 20.
        lines.push_back(ArmyOf(data, level, catalogue, available));
        available += LevelGemReward(level);
    }
    return lines;
}

}  // namespace game
