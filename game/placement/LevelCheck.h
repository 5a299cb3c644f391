// The level checker: every level of a levels file against the catalogue and the grid, one
// problem per line naming file, level and entry. The checks are rows of one table (LevelRules),
// each a function over one level; a new check is one more row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/placement/LevelData.h"
#include "game/state/CatalogueRecords.h"

namespace game {

struct LevelCheckContext {
    const LevelsData& Data;
    const std::vector<GameMetaData>& Catalogue;
    int GridCells = 0;         // cells of the enemy grid the settings make
    int CheapestRegular = -1;  // lowest coin price of a regular character at its first level
};

// Adds "<file>: level N[, entry K "text"]: <problem>" lines to `out`.
using LevelRule = std::function<void(const LevelCheckContext&, const LevelRecord&,
                                     std::vector<std::string>& out)>;

struct NamedLevelRule {
    const char* Name;
    LevelRule Check;
    // Needs nothing but the level data (no catalogue, no content): the game's loader runs it
    // too and refuses to play data it finds fault with.
    bool DataOnly = false;
};

// The checks, in the order they run (entries, cash and limit, objectives, rewards...).
std::vector<NamedLevelRule>& LevelRules();

struct LevelCheckResult {
    std::vector<std::string> Problems;
    int Levels = 0;
    int Entries = 0;
};

// Every problem of the data at once, including the file-wide ones (PlayableLevels, grid).
LevelCheckResult CheckLevels(const LevelsData& data, const std::vector<GameMetaData>& catalogue);

// The problems of the data on its own: the file-wide ones and the DataOnly rules. The level
// loader runs this on every read, so the game and the checker refuse the same data.
std::vector<std::string> CheckLevelData(const LevelsData& data);

}  // namespace game
