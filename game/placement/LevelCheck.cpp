/*
 * Runs a table of rules over the levels of a levels file and gathers the problems as text lines
 * instead of stopping at the first. Both entry points begin with FileWideProblems, which judges
 * the file's own settings and returns the cell count that goes into the rules' context.
 * CheckLevels then runs the whole table against a catalogue, while CheckLevelData runs only the
 * DataOnly rows, with an empty catalogue and no known price. The rules share just the read-only
 * context and the output list, so their order in the table only sets the order of the lines.
 */
#include "game/placement/LevelCheck.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Template.h"
#include "game/placement/LayoutEntry.h"

namespace game {

namespace {

std::string Where(const LevelCheckContext& ctx, const LevelRecord& level) {
    return ctx.Data.Source + ": level " + std::to_string(level.Number);
}

// Entries are counted from 1 in messages, so index 0 reads as entry 1; the quoted text lets a
// designer search the file for it.
std::string EntryWhere(const LevelCheckContext& ctx, const LevelRecord& level, size_t i) {
    return Where(ctx, level) + ", entry " + std::to_string(i + 1) + " \"" + level.Layout[i] + "\"";
}

void CheckLayoutGiven(const LevelCheckContext& ctx, const LevelRecord& level,
                      std::vector<std::string>& out) {
    if (level.Layout.empty()) out.push_back(Where(ctx, level) + ": the enemy layout is empty");
}

void CheckEntries(const LevelCheckContext& ctx, const LevelRecord& level,
                  std::vector<std::string>& out) {
    // Holds, per cell, the 1-based number of the entry that took it, with 0 for a free cell. If
    // entry 3 takes cell 7, a fifth entry on cell 7 is reported as clashing with entry 3. The max
    // keeps a negative count from turning into a huge size in the cast.
    std::vector<size_t> usedBy(static_cast<size_t>(std::max(ctx.GridCells, 0)), 0);
    for (size_t i = 0; i < level.Layout.size(); ++i) {
        const std::string where = EntryWhere(ctx, level, i);
        LayoutEntry e;
        std::string error;
        if (!ParseLayoutEntry(level.Layout[i], ctx.Data.DelimiterChars, e, error)) {
            out.push_back(where + ": " + error);
            // Without three readable fields there is nothing to compare, so the entry's other
            // checks are skipped.
            continue;
        }
        const int characters = static_cast<int>(ctx.Catalogue.size());
        if (e.CharacterId < 0 || e.CharacterId >= characters) {
            out.push_back(where + ": character id " + std::to_string(e.CharacterId) +
                          " is not in the catalogue (ids 0 to " + std::to_string(characters - 1) +
                          ")");
        } else {
            const GameMetaData& c = ctx.Catalogue[static_cast<size_t>(e.CharacterId)];
            // The valid upgrade ids depend on the character, so they can be checked only once the
            // character id is known to be in range.
            const int upgrades = static_cast<int>(c.CharacterAttributes.size());
            if (e.UpgradeId < 0 || e.UpgradeId >= upgrades)
                out.push_back(where + ": upgrade id " + std::to_string(e.UpgradeId) +
                              " does not exist for " + c.CharacterName + " (ids 0 to " +
                              std::to_string(upgrades - 1) + ")");
            if (!c.TemplateTeamA || !c.TemplateTeamB)
                out.push_back(where + ": " + c.CharacterName +
                              " has no unit template for both factions yet");
        }
        // Runs whatever the character checks found, so an entry with both a wrong character and a
        // wrong cell gives a line for each. The range test must precede the usedBy lookup.
        if (e.CellIndex < 0 || e.CellIndex >= ctx.GridCells) {
            out.push_back(where + ": cell index " + std::to_string(e.CellIndex) +
                          " is outside the enemy grid (cells 0 to " +
                          std::to_string(ctx.GridCells - 1) + ")");
        } else if (usedBy[static_cast<size_t>(e.CellIndex)]) {
            out.push_back(where + ": cell " + std::to_string(e.CellIndex) +
                          " is already taken by entry " +
                          std::to_string(usedBy[static_cast<size_t>(e.CellIndex)]));
        } else {
            usedBy[static_cast<size_t>(e.CellIndex)] = i + 1;
        }
    }
}

void CheckBudget(const LevelCheckContext& ctx, const LevelRecord& level,
                 std::vector<std::string>& out) {
    // CheapestRegular is negative when no price is known, which switches the second test off. With
    // a cheapest price of 50, Cash 40 is reported and Cash 50 passes.
    if (level.Cash <= 0)
        out.push_back(Where(ctx, level) + ": Cash must be above 0 (it is " +
                      std::to_string(level.Cash) + ")");
    else if (ctx.CheapestRegular >= 0 && level.Cash < ctx.CheapestRegular)
        out.push_back(Where(ctx, level) + ": Cash " + std::to_string(level.Cash) +
                      " cannot buy the cheapest regular character (" +
                      std::to_string(ctx.CheapestRegular) + " coins)");
    if (level.UnitLimit <= 0)
        out.push_back(Where(ctx, level) + ": UnitLimit must be above 0 (it is " +
                      std::to_string(level.UnitLimit) + ")");
}

void CheckObjectives(const LevelCheckContext& ctx, const LevelRecord& level,
                     std::vector<std::string>& out) {
    if (level.Objectives.empty())
        out.push_back(Where(ctx, level) + ": needs at least one objective");
    for (size_t i = 0; i < level.Objectives.size(); ++i)
        if (level.Objectives[i].empty())
            out.push_back(Where(ctx, level) + ", objective " + std::to_string(i + 1) +
                          ": the instruction is empty");
}

void CheckTimer(const LevelCheckContext& ctx, const LevelRecord& level,
                std::vector<std::string>& out) {
    // A negative time is a mistake even where the level has no time limit to use it.
    if (!level.isTimeBased && level.Minutes >= 0 && level.Seconds >= 0) return;
    // An untimed level gets this far only with a negative value, which the first two tests report.
    // For a timed one, 1 min 30 s makes 90 and passes, 0 min 0 s fails the total, and 0 min 75 s
    // fails because Seconds stops at 59. The total is worked out in long long so that a large
    // Minutes cannot overflow when multiplied.
    if (level.Minutes < 0 || level.Seconds < 0 || level.Seconds > 59 ||
        static_cast<long long>(level.Minutes) * 60 + level.Seconds <= 0)
        out.push_back(Where(ctx, level) +
                      ": TimeLimit needs Minutes >= 0 and Seconds 0 to 59, above 0 in all");
}

void CheckRewards(const LevelCheckContext& ctx, const LevelRecord& level,
                  std::vector<std::string>& out) {
    if (level.GiveReward && level.RewardLevels.empty())
        out.push_back(Where(ctx, level) + ": GiveReward is set but there is no reward bracket");
    for (size_t b = 0; b < level.RewardLevels.size(); ++b) {
        const Reward_Data& r = level.RewardLevels[b];
        // The bounds are inclusive: 0-100 and 40-40 pass, 60-40 and 90-101 are reported. Together
        // the three tests keep both values within 0-100.
        if (r.MinTime < 0 || r.MaxTime > 100 || r.MinTime > r.MaxTime)
            out.push_back(Where(ctx, level) + ", reward bracket " + std::to_string(b + 1) + ": " +
                          std::to_string(r.MinTime) + "-" + std::to_string(r.MaxTime) +
                          " must lie within 0-100 with MinTime <= MaxTime");
    }
}

// The reference army must fit the player grid, the cash and the unit limit, and be buyable.
void CheckWinningArmy(const LevelCheckContext& ctx, const LevelRecord& level,
                      std::vector<std::string>& out) {
    if (level.WinningArmy.empty()) {
        out.push_back(Where(ctx, level) + ": WinningArmy is missing (an army that wins the level)");
        return;
    }
    long long cost = 0;
    std::vector<bool> used(static_cast<size_t>(std::max(ctx.GridCells, 0)), false);
    for (size_t i = 0; i < level.WinningArmy.size(); ++i) {
        const std::string where = Where(ctx, level) + ", winning army entry " +
                                  std::to_string(i + 1) + " \"" + level.WinningArmy[i] + "\"";
        LayoutEntry e;
        std::string error;
        if (!ParseLayoutEntry(level.WinningArmy[i], ctx.Data.DelimiterChars, e, error)) {
            out.push_back(where + ": " + error);
            continue;
        }
        // Settled before the catalogue is indexed; the UpgradeId test also keeps a negative number
        // out of the size_t cast further down.
        const bool known = e.CharacterId >= 0 &&
                           e.CharacterId < static_cast<int>(ctx.Catalogue.size()) &&
                           e.UpgradeId >= 0;
        const GameMetaData* c =
            known ? &ctx.Catalogue[static_cast<size_t>(e.CharacterId)] : nullptr;
        // The null test has to come first, because the others read through c.
        if (!c || e.UpgradeId >= static_cast<int>(c->CharacterAttributes.size()) ||
            c->CharacterType == CharacterTypes::Epic) {
            out.push_back(where + ": not a regular character and upgrade of the catalogue");
            continue;
        }
        // Adds the price stored at the entry's own upgrade level alone: with prices 50 and 80,
        // upgrade 1 adds 80, not 130.
        cost += c->CharacterAttributes[static_cast<size_t>(e.UpgradeId)].CoinsPrice;
        // The price is already added here, so an entry with a bad cell still counts towards the
        // cost.
        if (e.CellIndex < 0 || e.CellIndex >= ctx.GridCells ||
            used[static_cast<size_t>(e.CellIndex)])
            out.push_back(where + ": cell " + std::to_string(e.CellIndex) +
                          " is outside the player grid or taken");
        else
            used[static_cast<size_t>(e.CellIndex)] = true;
    }
    // Counts every line of the army, including those reported above, whereas the cost leaves out
    // entries that could not be read or matched.
    if (static_cast<int>(level.WinningArmy.size()) > level.UnitLimit)
        out.push_back(Where(ctx, level) + ": WinningArmy has " +
                      std::to_string(level.WinningArmy.size()) + " units, above UnitLimit " +
                      std::to_string(level.UnitLimit));
    if (cost > level.Cash)
        out.push_back(Where(ctx, level) + ": WinningArmy costs " + std::to_string(cost) +
                      " coins, above Cash " + std::to_string(level.Cash));
}

}  // namespace

// The table is built on the first call and shared by both entry points. The two rows without
// `true` look characters up in the catalogue; run with CheckLevelData's empty one, they would
// report every readable entry as unknown.
std::vector<NamedLevelRule>& LevelRules() {
    // The budget rule compares the cash with the catalogue only when it has one.
    static std::vector<NamedLevelRule> rules = {
        {"layout", CheckLayoutGiven, true}, {"entries", CheckEntries},
        {"budget", CheckBudget, true},      {"objectives", CheckObjectives, true},
        {"timer", CheckTimer, true},        {"rewards", CheckRewards, true},
        {"winning army", CheckWinningArmy},
    };
    return rules;
}

namespace {

std::string Number(float v) {
    char text[32];
    // "%g" drops trailing zeros, so -0.5 prints as "-0.5" where std::to_string would give
    // "-0.500000".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

int FileWideProblems(const LevelsData& data, std::vector<std::string>& out) {
    std::string gridProblem;
    // ShapeOf gives its reason through gridProblem; the no-cell message is used only when there is
    // none, so one cause makes one line.
    const GridShape shape = ShapeOf(data.Grid, &gridProblem);
    if (!gridProblem.empty())
        out.push_back(data.Source + ": Grid: " + gridProblem);
    else if (shape.Cells() == 0)
        out.push_back(data.Source + ": Grid makes no cell");
    // A negative gap pushes each grid over the centre line into the other.
    if (!(data.GridGap >= 0.0f))
        out.push_back(data.Source + ": Grid: Gap must be 0 or more (it is " + Number(data.GridGap) +
                      ")");
    // The setting has to equal the length of the list: 3 with two levels in the file is reported.
    if (data.PlayableLevels < 1)
        out.push_back(data.Source + ": PlayableLevels must be at least 1");
    else if (data.PlayableLevels != static_cast<int>(data.Levels.size()))
        out.push_back(data.Source + ": PlayableLevels is " + std::to_string(data.PlayableLevels) +
                      " but the file holds " + std::to_string(data.Levels.size()) + " levels");
    // Returned even after a grid problem, so the level rules still run and their findings appear
    // in the same pass.
    return shape.Cells();
}

}  // namespace

std::vector<std::string> CheckLevelData(const LevelsData& data) {
    std::vector<std::string> out;
    const std::vector<GameMetaData> noCatalogue;
    // The context holds references, so noCatalogue must outlive it. FileWideProblems runs inside
    // this initialiser, which puts the file-wide lines ahead of those of the levels.
    const LevelCheckContext ctx{data, noCatalogue, FileWideProblems(data, out), -1};
    for (const LevelRecord& level : data.Levels)
        for (const NamedLevelRule& rule : LevelRules())
            if (rule.DataOnly) rule.Check(ctx, level, out);
    return out;
}

LevelCheckResult CheckLevels(const LevelsData& data, const std::vector<GameMetaData>& catalogue) {
    LevelCheckResult result;
    const int cells = FileWideProblems(data, result.Problems);
    int cheapest = -1;
    for (const GameMetaData& c : catalogue) {
        // A character without upgrade levels has no first price, and front() on an empty list
        // would be undefined.
        if (c.CharacterType == CharacterTypes::Epic || c.CharacterAttributes.empty()) continue;
        const int price = c.CharacterAttributes.front().CoinsPrice;
        // -1 stands for no price yet, so the first one is taken as it is: 120, 80, 95 ends at 80.
        if (cheapest < 0 || price < cheapest) cheapest = price;
    }
    const LevelCheckContext ctx{data, catalogue, cells, cheapest};
    for (const LevelRecord& level : data.Levels) {
        for (const NamedLevelRule& rule : LevelRules()) rule.Check(ctx, level, result.Problems);
        // Counts the layout lines as written, including those with problems.
        result.Entries += static_cast<int>(level.Layout.size());
    }
    result.Levels = static_cast<int>(data.Levels.size());
    return result;
}

}  // namespace game
