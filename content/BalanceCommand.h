// The balance report: every regular character against every other at an equal coin budget.
//
//   skirmish balance [--seeds K] [--budget COINS] [--level L] [--out DIR] [--threads N]
//                    [--characters "Brawler,Rifleman,..."] [--max-seconds S]
//
// For every ordered pair (i, j) of different characters and every seed 1..K it runs one headless
// battle (content/BattleCommand.h): team A fields as many of i at level L as the budget buys, team
// B as many of j (at least one each). A win scores 1, a draw or an undecided battle 1/2. The
// win rate of i against j is its mean score over the 2K battles of the pair (both sides of the
// field, so the side's own bias cancels); a character's value is its mean win rate against all
// the others. It prints the matrix and the values, and writes DIR/balance.csv and a heatmap
// DIR/balance.png (row i, column j: red for 0, yellow for 1/2, green for 1; the last column is
// the value).
//
// Battles run on N workers (default: every core), each battle in a process of its own forked from
// this one (the engine is one per process); one worker runs them in this process. Every battle
// starts from the same state whatever ran before it, so the report is the same for any N.
//
// Cost: K x n x (n - 1) battles for n characters; about 1 s of CPU for a battle of a few hundred
// coins a side.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/tools/CommandLine.h"

namespace CLI {
class App;
}

namespace game {

struct BalanceOptions {
    int Seeds = 5;                // battles per ordered pair [1, 1000]
    int Budget = 500;             // coins per side [1, 1000000]
    int Level = 1;                // upgrade level of every unit [1, 4]
    std::string OutDir = ".";     // where balance.csv and balance.png go
    int Workers = 0;              // 0: every core
    std::vector<int> Characters;  // empty: every regular character with templates
    float MaxSeconds = 180.0f;    // game time after which a battle counts as undecided
};

struct BalanceReport {
    std::vector<int> Characters;               // catalogue ids, in matrix order
    std::vector<std::string> Names;            // their catalogue names
    std::vector<int> Counts;                   // units the budget buys for each
    std::vector<std::vector<double>> WinRate;  // [i][j]: i's mean score against j (diagonal 0.5)
    std::vector<double> Value;                 // mean win rate of i against the others
    int Battles = 0;
    int Failed = 0;  // battles whose worker gave no result (their pair's rate uses the rest)
    double WallSeconds = 0.0;
};

// Runs every battle of the report. Unknown or non-regular ids in `options.Characters` must have
// been refused before (ParseCharacterList).
BalanceReport RunBalance(const BalanceOptions& options);

// "Brawler,Rifleman,7": names (case, spaces and underscores ignored) or ids of regular playable
// characters. False with a message naming the fault.
bool ParseCharacterList(const std::string& text, std::vector<int>& out, std::string& error);

// The report as text (matrix in percent, values), as CSV, and as a heatmap PNG file.
void PrintBalance(const BalanceReport& report, std::ostream& out);
std::string BalanceCsv(const BalanceReport& report);
bool WriteBalanceHeatmap(const BalanceReport& report, const std::string& path);

void AddBalanceOptions(CLI::App& command, BalanceOptions& options);
// Adds `balance` to the game's command line.
Subcommand AddBalanceCommand(CLI::App& app);
// Runs the report, prints it and writes its files. 0 on success; 1 when a file cannot be written
// or a battle gave no result.
int RunBalanceCommand(const BalanceOptions& options, std::ostream& out, std::ostream& err);
// The whole command from the words after "balance" (tests).
int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace game
