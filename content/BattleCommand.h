// The headless battle command, for designers and for our own tests and benchmarks:
//
//   skirmish battle --army-a "rifleman:20,sword:20" --army-b "rider:15,grenadier:10"
//                   [--seed N] [--dt SECONDS] [--max-seconds S] [--list] [--verbose] [--help]
//
// It builds a flat battlefield with a navigation mesh and a battle manager, lines team A up at
// negative z facing team B at positive z (2 units apart, in ranks of up to 40, in the order the
// army text names them), starts the battle and runs it at a fixed frame time (default 1/300 s)
// until one team has no unit left or the time limit (default 300 s of game time) passes. The last
// line it prints is one JSON object:
//
//   {"winner":"TeamA|TeamB|Draw|None","frames":N,"sim_seconds":S,"wall_seconds":W,
//    "teamA":{"total":T,"alive":A},"teamB":{"total":T,"alive":A},"seed":N}
//
// The same arguments and seed give the same output except wall_seconds. --list prints the unit
// names it knows. A bad army text, an unknown unit name or a bad option is reported on the error
// stream with exit code 2. The game's log is silent during the run unless --verbose is given.
//
// The command resets the engine: it owns the process while it runs.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "game/tools/CommandLine.h"

namespace CLI {
class App;
}

namespace game {

// The most units one army may hold.
constexpr int kMaxArmyUnits = 100000;

// One army entry: a unit name and how many of it.
using ArmyEntry = std::pair<std::string, int>;

struct BattleOptions {
    std::vector<ArmyEntry> ArmyA;
    std::vector<ArmyEntry> ArmyB;
    uint32_t Seed = 1;
    float FrameSeconds = 1.0f / 300.0f;  // s [1e-4, 0.1]
    float MaxSeconds = 300.0f;           // s of game time (0, 86400]
    bool List = false;
    bool Verbose = false;
};

struct BattleResult {
    std::string Winner;  // "TeamA", "TeamB", "Draw" or "None" (time ran out)
    long long Frames = 0;
    double SimSeconds = 0.0;
    double WallSeconds = 0.0;
    int TotalA = 0, AliveA = 0, TotalB = 0, AliveB = 0;
    uint32_t Seed = 1;

    std::string ToJson() const;
};

// Parses "name:count,name:count". False with a message naming the fault for an empty text, an
// entry without ':' or with a count that is not a whole number from 1 to 100000, or an unknown
// unit name.
bool ParseArmy(const std::string& text, std::vector<ArmyEntry>& out, std::string& error);
// Registers the command's options on `command`; each value is checked as it is read, and the
// command refuses to run without both armies (unless --list).
void AddBattleOptions(CLI::App& command, BattleOptions& options);
// Adds `battle` to the game's command line.
Subcommand AddBattleCommand(CLI::App& app);
// Parses the words after "battle". False with a message for unknown options or bad values.
bool ParseBattleArguments(int argc, char** argv, BattleOptions& options, std::string& error);

// Builds the battlefield and runs the battle to its end.
BattleResult RunBattle(const BattleOptions& options);

// Runs the command once its options are read (--list, or the battle).
int RunBattleCommand(const BattleOptions& options, std::ostream& out, std::ostream& err);
// The whole command: arguments after the word "battle"; output and errors to the streams given.
int RunBattleCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int RunBattleCommand(int argc, char** argv);

}  // namespace game
