// The level data a designer edits in one place (assets/levels.json): the grid settings shared by
// both placement grids, the separator characters of layout entries, the number of playable levels,
// and per level its enemy layout, the player's cash and unit limit, objectives, optional time
// limit and reward brackets.
//
// One loader serves every reader (the gameplay scene, the placement controller's cash and limit,
// level selection's PlayableLevels, the checker). Reading never fails hard: a missing file or text
// that is not JSON gives no data and one problem; a field of the wrong kind is one problem naming
// file, level and field, and the level keeps a safe default for it (0 cash, no entries...), so
// the checker reports every problem at once. The game (Current) plays no data with a problem:
// reading problems and those of CheckLevelData (LevelCheck.h) leave it with no level data, each
// logged, rather than open a level with no cash or no enemy.
//
// File shape:
//   { "PlayableLevels": 8, "DelimiterChars": ",",
//     "Grid": { "Rows": 5, "Columns": 8, "CellOffset": 2, "CellOffsetZ": 2, "Gap": 10 },
//     "Waiting": "free text: characters the layouts leave out until their templates exist",
//     "Levels": [ { "LevelNo": "Level 1", "Battlefield": "Street",
//                   "Layout": ["12,0,0", ...], "Cash": 400,
//                   "UnitLimit": 5, "WinningArmy": ["0,4,0", ...],
//                   "Objectives": ["Learn the basics", "Defeat the Mob"],
//                   "Tutorial": [ { "Message": "Choose a unit", "Action": "ChooseUnit" },
//                                 ... ],                                 (level 1 only)
//                   "TimeLimit": { "Minutes": 1, "Seconds": 30 },          (optional)
//                   "GiveReward": true,
//                   "RewardLevels": [ { "MinTime": 0, "MaxTime": 100,
//                                       "RewardInfo": [ { "RewardType": "Coins",
//                                                         "RewardAmount": 10 } ] } ] } ] }
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/battle/PlacementGrid.h"
#include "game/state/TutorialStep.h"

namespace game {

enum class RewardTypes : int { Coins = 0, Other = 1 };

struct Reward_Info {
    RewardTypes RewardType = RewardTypes::Coins;
    int RewardAmount = 0;
};

struct Reward_Data {
    int MinTime = 0;  // bounds of the percentage of time left [0..100]
    int MaxTime = 100;
    std::vector<Reward_Info> RewardInfo;
};

struct LevelRecord {
    int Number = 0;                   // 1-based position in the file
    std::string LevelNo;              // label; nothing reads it
    std::string Battlefield;          // "Street", "Park" or "Docks"; empty: by level number
    std::vector<std::string> Layout;  // enemy entries, in creation order
    int Cash = 0;                     // the player's coins for placement [> 0]
    int UnitLimit = 0;                // the player's units at most [> 0]
    // A player army (entries on the player grid, upgrade level as bought) that beats the level
    // within its cash and unit limit: the designer's proof that the level can be won.
    std::vector<std::string> WinningArmy;
    std::vector<std::string> Objectives;  // one instruction per objective [>= 1]
    // Level 1's step-by-step tutorial, in order; its first step is ChooseUnit. Finishing it is
    // the first of the level's objectives, so a level with a tutorial has two or more.
    std::vector<TutorialStep> Tutorial;
    bool isTimeBased = false;
    int Minutes = 0, Seconds = 0;  // time limit when isTimeBased
    bool GiveReward = true;
    std::vector<Reward_Data> RewardLevels;
};

struct LevelsData {
    std::string Source;  // file the data came from, for messages
    int PlayableLevels = 0;
    std::string DelimiterChars = ",";
    GridSettings Grid;
    float GridGap = 10.0f;  // world units from the centre line to each grid's first row
    std::string Waiting;
    std::vector<LevelRecord> Levels;

    // The record of level `number` (1-based), or nullptr.
    const LevelRecord* Level(int number) const;
};

struct LevelsLoad {
    std::shared_ptr<const LevelsData> Data;  // null when the file is missing or not JSON
    std::vector<std::string> Problems;       // "FILE: level N: ..." lines
};

class LevelDataLoader {
public:
    static constexpr const char* kResourceName = "levels";  // assets/levels.json

    static LevelsLoad LoadText(const std::string& text, const std::string& source);
    static LevelsLoad LoadFile(const std::string& path);

    // The shipped file, read once per process; every problem is logged once, on that first read.
    // Null when it cannot be read. SetCurrent replaces it (tests, tools); null forgets it.
    static std::shared_ptr<const LevelsData> Current();
    static void SetCurrent(std::shared_ptr<const LevelsData> data);
};

}  // namespace game
