// The headless battle command, for designers and for our own tests and benchmarks:
//
//   skirmish battle --army-a "Rifleman:20,Brawler@3:10" --army-b "7:15,grenadier@2:10"
//                   [--seed N] [--dt SECONDS] [--max-seconds S] [--threads N]
//                   [--battlefield street|park|docks] [--watch] [--list] [--verbose] [--help]
//
// An army names catalogue characters: NAME[@LEVEL]:COUNT, where NAME is the catalogue's name (case,
// spaces and underscores ignored) or the character id, and LEVEL the upgrade level 1 to 4
// (default 1). Team A fights in US Police colours, team B in Mob colours, with the catalogue's
// stats of the level given.
//
// It builds a flat battlefield with a navigation mesh and a battle manager (or, with --battlefield,
// one of the game's city battlefields), lines team A up on grid cells at negative z facing team B
// at positive z (cells 2 units apart and front ranks 18 apart, as on the game's grids; ranks of up
// to 40, or the lane's 16 on a city battlefield, in the order the army text names them), moves
// every unit by up to a quarter of a cell from its cell centre by the seed, starts the battle and
// runs it at a fixed frame time (default 1/300 s) until one team has no unit left and no shot of
// the fight is still on its way (so a last volley or a kamikaze's shell still lands; at most 10 s
// more), or the time limit (default 300 s of game time) passes. The last line it prints is one
// JSON object:
//
//   {"winner":"TeamA|TeamB|Draw|None","frames":N,"sim_seconds":S,"wall_seconds":W,
//    "teamA":{"total":T,"alive":A},"teamB":{"total":T,"alive":A},"seed":N}
//
// --watch plays the same battle in a window, with the battle camera and the speed controls, and
// prints the same JSON at its end (wall_seconds aside); it plays at the game's frame of 1/300 s.
//
// The same arguments and seed give the same output except wall_seconds, whatever
// --threads says (the workers of the frame's parallel phases; default every core). --list prints
// the catalogue: id, name, class and the coin price of each level. A bad army text (an unknown
// character, a level outside 1-4, a count of 0 or above the limit) or a bad option is reported on
// the error stream with exit code 2. The game's log is silent during the run unless --verbose.
//
// The command resets the engine: it owns the process while it runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/ArmyText.h"
#include "content/Battlefield.h"
#include "content/CommandLine.h"

namespace CLI {
class App;
}
namespace engine {
struct NavMeshSettings;
}

namespace game {

class NPCManager;

// The most units one army may hold: what one machine of ours runs. 20,000 against 20,000 sets
// up in about 3 s and holds about 0.8 GB (about 20 KB a unit); five times that would need 4 GB
// before the first frame.
constexpr int kMaxArmyUnits = 20000;
// The most workers --threads may ask for.
constexpr int kMaxThreads = 256;

struct BattleOptions {
    std::vector<ArmyEntry> ArmyA;
    std::vector<ArmyEntry> ArmyB;
    uint32_t Seed = 1;
    float FrameSeconds = 1.0f / 300.0f;  // s [1e-4, 0.1]
    float MaxSeconds = 300.0f;           // s of game time (0, 86400]
    int Threads = 0;                     // workers [0 = every core, up to kMaxThreads]
    bool List = false;
    bool Verbose = false;
    // Write every unit's pose every frame instead of only where something reads it (and where it
    // is drawn); the outcome must not change (comparisons of both ways).
    bool PoseEveryFrame = false;
    // A city battlefield (its ground, props and cover) instead of the flat field sized to the
    // armies; the ranks are then as wide as its play lane.
    std::optional<BattlefieldKind> Battlefield;
    // Open a window on the battle (battle camera, speed controls) instead of running headless.
    bool Watch = false;
    // With Watch: a PNG of the window as the battle ends.
    std::string Screenshot;
    // Build a camera's draw lists (culling, far models, the poses of what it sees up close) after
    // every fifth frame, as a window presenting at 60 Hz would, without a GPU; the outcome must
    // not change (comparisons of both ways).
    bool DrawLists = false;
    // For benchmarks: record BattleResult's counts over time (walking agents, shots in flight).
    bool RecordCounts = false;
};

// Units a side that fit on a city battlefield's ground in lane-wide ranks.
int MaxArmyOnBattlefield();

struct BattleResult {
    std::string Winner;  // "TeamA", "TeamB", "Draw" or "None" (time ran out)
    long long Frames = 0;
    double SimSeconds = 0.0;
    double WallSeconds = 0.0;
    int TotalA = 0, AliveA = 0, TotalB = 0, AliveB = 0;
    uint32_t Seed = 1;
    // For benchmarks, not printed: wall seconds from the command's start to the battle's first
    // frame (reset, battlefield, both armies, their first activation), the side of the square
    // battlefield, and the target searches made with the registry entries they scanned.
    double SetupSeconds = 0.0;
    // The battle's first frame (every unit's first target search) and the teardown after the
    // battle (the engine reset), in wall seconds.
    double FirstFrameSeconds = 0.0, TeardownSeconds = 0.0;
    float FieldSize = 0.0f;
    long long Searches = 0, EntriesScanned = 0;
    // With RecordCounts, once per kCountInterval of game time from the first frame: the
    // navigation agents on the mesh (units walking) and the shots out of the pool.
    static constexpr double kCountInterval = 0.02;  // s, one physics step
    std::vector<int> WalkingAgents, ShotsInFlight;

    std::string ToJson() const;
};

// Parses "name[@level]:count,...". False with a message naming the fault for an empty text, an
// entry without ':', a count that is not a whole number from 1 to kMaxArmyUnits (in all), a level
// that is not 1 to 4, or a name or id that is not a playable character of the catalogue.
bool ParseArmy(const std::string& text, std::vector<ArmyEntry>& out, std::string& error);
// Registers the command's options on `command`; each value is checked as it is read, and the
// command refuses to run without both armies (unless --list).
void AddBattleOptions(CLI::App& command, BattleOptions& options);
// Adds `battle` to the game's command line.
Subcommand AddBattleCommand(CLI::App& app);
// Parses the words after "battle". False with a message for unknown options or bad values.
bool ParseBattleArguments(int argc, char** argv, BattleOptions& options, std::string& error);

// Grows the navigation cells, then the tiles, of `nav` until a square field of `size` world units
// fits the mesh's tile limit; settings that fit already are left as they are.
void FitTilesToField(engine::NavMeshSettings& nav, float size);

// One battle of the command, built into the engine and stepped frame by frame by its caller:
// RunBattle headless, the watch in a window. Both step the same frames, so both end the same.
class BattleRun {
public:
    // Builds the field and both armies (after an engine reset when `resetEngine`), runs the
    // frame of their first activation and starts the battle.
    BattleRun(const BattleOptions& options, bool resetEngine);
    // True while another frame is due: both sides stand and the time limit has not passed, or a
    // side is gone and its last shots are still on their way (at most 10 s).
    bool FrameDue();
    // Counts a frame that ran.
    void FrameRan();
    // The result so far ("None" while both sides stand).
    BattleResult Result() const;
    NPCManager* Manager() const { return manager_; }
    float FieldSize() const { return result_.FieldSize; }

private:
    BattleOptions options_;
    BattleResult result_;
    NPCManager* manager_ = nullptr;
    std::chrono::steady_clock::time_point setupStart_, wallStart_;
    long long frames_ = 0, maxFrames_ = 0, graceEnd_ = -1;
};

// Builds the battlefield and runs the battle to its end, headless.
BattleResult RunBattle(const BattleOptions& options);

// The catalogue's characters that have unit templates for both factions, by id; registers the
// character templates first, so the catalogue finds their names.
std::vector<int> PlayableCharacters();
// The id of the playable character named `name` (case, spaces and underscores ignored) or numbered
// `name`; -1 when there is none.
int FindPlayableCharacter(const std::string& name);

// Runs the command once its options are read (--list, or the battle).
int RunBattleCommand(const BattleOptions& options, std::ostream& out, std::ostream& err);
// The whole command: arguments after the word "battle"; output and errors to the streams given.
int RunBattleCommand(int argc, char** argv, std::ostream& out, std::ostream& err);
int RunBattleCommand(int argc, char** argv);

}  // namespace game
