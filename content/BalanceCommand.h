// The balance report: every regular character against every other at an equal coin budget.
//
//   skirmish balance [--seeds K] [--budget COINS] [--level L] [--out DIR] [--threads N]
//                    [--characters "Brawler,Rifleman,..."] [--max-seconds S]
//                    [--mirrors] [--mirror-sizes "10,100,400"] [--mirror-seeds K] [--mixed N]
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
// With --mirrors it also fights mirrored battles, the same army on both sides: every character
// of the report at each mirror size a side, and a mixed army of all of them (N a side, split as
// evenly as the count allows; --mixed 0 leaves it out), over the mirror seeds 1..K. A fair battle
// gives each side about half of them: the report prints team A's share (a draw or an undecided
// battle counts 1/2) per army and size, marks a share outside 30-70 % with "!", adds the share
// over all of a character's sizes to the matrix as its "fair" column, and writes the shares to
// DIR/mirrors.csv.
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

#include "content/BattleCommand.h"
#include "content/CommandLine.h"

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
    bool Mirrors = false;         // also the mirrored battles
    std::vector<int> MirrorSizes{10, 100, 400};  // units a side [1, 20000]
    int MirrorSeeds = 30;                        // battles per army and size [1, 1000]
    int MixedSize = 500;                         // units a side of the mixed mirror; 0: none
};

// Team A's share of a mirrored army's battles that counts as fair: half, give or take this.
inline constexpr double kFairMargin = 0.2;

struct BalanceReport {
    std::vector<int> Characters;               // catalogue ids, in matrix order
    std::vector<std::string> Names;            // their catalogue names
    std::vector<int> Counts;                   // units the budget buys for each
    std::vector<std::vector<double>> WinRate;  // [i][j]: i's mean score against j (diagonal 0.5)
    std::vector<double> Value;                 // mean win rate of i against the others
    // Mirrors: rows are the characters in matrix order, then the mixed army when there is one;
    // MirrorShare[row][k] is team A's share at MirrorSizes[k] (for the mixed row, only k = 0,
    // at MixedSize, is used), MirrorAll[row] its share over all of the row's mirrored battles.
    std::vector<int> MirrorSizes;
    int MixedSize = 0;
    int MirrorSeeds = 0;
    std::vector<std::vector<double>> MirrorShare;
    std::vector<double> MirrorAll;
    int Battles = 0;
    int Failed = 0;  // battles whose worker gave no result (their pair's rate uses the rest)
    double WallSeconds = 0.0;
};

// What one battle run by RunBattles gives back (a plain record: it comes through a pipe).
struct BattleOutcome {
    char Winner = '?';        // 'A', 'B', 'D' (draw), 'N' (time ran out), '?' (no result)
    double SimSeconds = 0.0;  // game time the battle ran
    long long LandingsOnSpot = 0, LandingFallbacks = 0;  // its aircraft's landings
};

// Runs the battles, each on one thread, `workers` at a time (0: every core), each in a process of
// its own forked from this one (the engine is one per process) unless one worker runs them all
// here. Every battle starts from the same state whatever ran before it, so the outcomes are the
// same for any number of workers. In the order of `battles`; a battle whose worker died is '?'.
std::vector<BattleOutcome> RunBattles(std::vector<BattleOptions> battles, int workers);

// Runs every battle of the report. Unknown or non-regular ids in `options.Characters` must have
// been refused before (ParseCharacterList).
BalanceReport RunBalance(const BalanceOptions& options);

// "Brawler,Rifleman,7": names (case, spaces and underscores ignored) or ids of regular playable
// characters. False with a message naming the fault.
bool ParseCharacterList(const std::string& text, std::vector<int>& out, std::string& error);

// The report as text (matrix in percent, values), as CSV, and as a heatmap PNG file.
void PrintBalance(const BalanceReport& report, std::ostream& out);
std::string BalanceCsv(const BalanceReport& report);
std::string MirrorsCsv(const BalanceReport& report);
// True when team A's share lies within kFairMargin of one half.
bool FairShare(double shareA);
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
