/*
 * Adds the "levels" subcommand, which checks a level file together with the content its levels are
 * played with. RunLevelsCheck collects the problems from loading, content, level rules and gem
 * costs in one list, so a single run reports them together, and the list decides the exit code.
 * AddBattlefieldRule has to run before CheckLevels, because it extends the rule table with the
 * battlefield checks. Findings and reports go to the output stream, and the closing failure line
 * to the error stream.
 */
#include "content/LevelsCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "content/Battlefield.h"
#include "content/BattlefieldLayout.h"
#include "content/CharacterLooks.h"
#include "content/GamePlayScene.h"
#include "engine/core/Debug.h"
#include "engine/data/Resources.h"
#include "game/catalogue/GameMeta.h"
#include "game/placement/LevelCheck.h"
#include "game/placement/LevelGems.h"

namespace game {

namespace {

constexpr float kUnitClearance = 0.5f;  // world units: a soldier's radius

// The battlefields are content: their check joins the table from here.
void AddBattlefieldRule() {
    // This is a reference to a shared table, so whatever is added stays for later checks. Both
    // rules are added together, so finding the first by name means the second is there too, and a
    // repeated call adds nothing.
    std::vector<NamedLevelRule>& rules = LevelRules();
    for (const NamedLevelRule& r : rules)
        if (std::string(r.Name) == "battlefield") return;
    rules.push_back({"battlefield", [](const LevelCheckContext& ctx, const LevelRecord& level,
                                       std::vector<std::string>& out) {
                         // An empty name is valid: the battlefield is then chosen by the level's
                         // number.
                         if (level.Battlefield.empty() || BattlefieldFromName(level.Battlefield))
                             return;
                         out.push_back(ctx.Data.Source + ": level " + std::to_string(level.Number) +
                                       ": Battlefield \"" + level.Battlefield +
                                       "\" is none of Street, Park, Docks");
                     }});
    // Every cell of both grids must be ground a unit can stand on: on the field, clear of
    // every solid prop by a unit's radius.
    rules.push_back(
        {"grid on battlefield",
         [](const LevelCheckContext& ctx, const LevelRecord& level, std::vector<std::string>& out) {
             if (!level.Battlefield.empty() && !BattlefieldFromName(level.Battlefield))
                 return;  // reported by the rule above
             // This resolves the battlefield as the scene does, so level 5 without a name is
             // tested against the park.
             const BattlefieldKind kind = GamePlayBattlefield(&level, level.Number);
             for (const bool enemy : {false, true}) {
                 // The positions come in child order, so the index in a message is the cell's
                 // place among its grid's children.
                 const std::vector<engine::Vector3> cells =
                     GridCellPositions(ctx.Data.Grid, ctx.Data.GridGap, enemy);
                 for (size_t i = 0; i < cells.size(); ++i) {
                     const BattlefieldObstacle* o =
                         BattlefieldObstacleAt(kind, cells[i], kUnitClearance);
                     const bool ground = BattlefieldHasGround(cells[i]);
                     if (!o && ground) continue;
                     // A cell that gets here has a prop, no ground, or both. If it has ground it
                     // must therefore have a prop, which is why o can be read in that branch; a
                     // cell with both faults is reported as off the ground.
                     out.push_back(ctx.Data.Source + ": level " + std::to_string(level.Number) +
                                   ": cell " + std::to_string(i) + " of grid " +
                                   (enemy ? "B" : "A") + " lies " +
                                   (ground ? "on the " + o->name : "off the ground") + " of the " +
                                   BattlefieldName(kind) + "; units cannot stand there");
                 }
             }
         }});
}

// One line per level: the gems its winning army's upgrades cost against the gems the levels
// before it pay, so a designer sees how much room each level leaves.
void PrintGemReport(const std::vector<LevelGems>& lines, std::ostream& out) {
    out << "gems for each winning army's upgrades / gems the levels before it pay:\n";
    for (const LevelGems& g : lines) {
        out << "  level " << g.Level << ": " << g.Needed << " / " << g.Available;
        // The first upgrade opens the bracket and the last closes it, as in "(A level 2: 100, B
        // level 3: 200)". A level without upgrades prints no bracket.
        for (size_t i = 0; i < g.Upgrades.size(); ++i)
            out << (i ? ", " : "  (") << g.Upgrades[i].Character << " level " << g.Upgrades[i].Level
                << ": " << g.Upgrades[i].Gems << (i + 1 == g.Upgrades.size() ? ")" : "");
        if (!g.Reachable()) out << "  cannot be reached";
        out << "\n";
    }
}

// The content the levels are played with: the character looks (one row per catalogue character)
// and the battlefields, read from the assets folders as the game reads them.
std::vector<std::string> ContentProblems(const std::vector<GameMetaData>& catalogue,
                                         std::ostream& out) {
    // If the looks fail to load cleanly, the comparisons with the catalogue are skipped, so one
    // broken file does not bring a trail of follow-up problems.
    CharacterLooksLoad looks = LoadCharacterLooks();
    std::vector<std::string> problems = looks.Problems;
    if (problems.empty()) {
        out << kCharacterLooksResource << ": " << looks.Rows.size() << " characters\n";
        // An empty catalogue is not compared here, since RunLevelsCheck reports it on its own.
        if (!catalogue.empty() && looks.Rows.size() != catalogue.size())
            problems.push_back(std::string("assets/") + kCharacterLooksResource +
                               ".json: " + std::to_string(looks.Rows.size()) +
                               " characters, the catalogue " + std::to_string(catalogue.size()) +
                               "; each catalogue character needs its row, in id order");
        // A vehicle that carries units (the truck's drones) takes their stats from its entry.
        for (const CharacterDesc& d : looks.Rows) {
            // An Id past the end of the catalogue has no entry to look in. With 12 rows and 10
            // entries the count problem above already covers it.
            if (d.Carries == 0 || d.Id >= static_cast<int>(catalogue.size())) continue;
            const GameMetaData& entry = catalogue[static_cast<size_t>(d.Id)];
            bool listed = false;
            for (const CarriedUnitStats& c : entry.CarriedUnits)
                listed = listed || c.Name == kPatrolDroneName;
            if (!listed)
                problems.push_back("the character catalogue: entry " + std::to_string(d.Id) +
                                   " (\"" + entry.CharacterName +
                                   "\") carries units but lists no "
                                   "CarriedUnits entry \"" +
                                   kPatrolDroneName + "\" for their stats");
        }
    }
    std::vector<std::string> names;
    for (BattlefieldKind k : AllBattlefields()) names.push_back(BattlefieldName(k));
    const BattlefieldsLoad fields = LoadBattlefields(names);
    problems.insert(problems.end(), fields.Problems.begin(), fields.Problems.end());
    // Walking the names keeps the lines in the order of AllBattlefields; a battlefield that was
    // not loaded gets no line.
    for (const std::string& name : names)
        if (const auto it = fields.Fields.find(name); it != fields.Fields.end())
            out << kBattlefieldsResource << ": " << name << ", " << it->second.Props.size()
                << " prop entries\n";
    return problems;
}

}  // namespace

// Returns 0 only when the problem list is empty. A missing default file and any problem found both
// return kUsageExitCode.
int RunLevelsCheck(const std::string& file, std::ostream& out, std::ostream& err) {
    std::string path = file;
    if (path.empty()) {
        path = engine::Resources::Find(LevelDataLoader::kResourceName).string();
        if (path.empty()) {
            err << "skirmish levels: assets/levels.json not found in the assets folders\n";
            return kUsageExitCode;
        }
    }
    // The catalogue names unit templates: register them first. Its own load messages (characters
    // whose templates are still to come) are not level problems; they stay off the console.
    RegisterGamePlayContent();
    AddBattlefieldRule();
    // The console is silent for this one call only. A catalogue that comes back empty is still
    // noticed, because it is added to the problems below.
    engine::Debug::SetConsoleEnabled(false);
    const std::vector<GameMetaData>& catalogue = GameMeta::GetMetaList();
    engine::Debug::SetConsoleEnabled(true);

    LevelsLoad load = LevelDataLoader::LoadFile(path);
    std::vector<std::string> problems = load.Problems;
    const std::vector<std::string> content = ContentProblems(catalogue, out);
    problems.insert(problems.end(), content.begin(), content.end());
    LevelCheckResult checked;
    if (catalogue.empty())
        problems.push_back("the character catalogue (GameMeta) cannot be loaded");
    // Without data the level and gem checks are skipped, but the load problems and the content
    // problems are still reported.
    if (load.Data) {
        checked = CheckLevels(*load.Data, catalogue);
        problems.insert(problems.end(), checked.Problems.begin(), checked.Problems.end());
        if (!catalogue.empty()) {
            const std::vector<LevelGems> gems = WinningArmyGems(*load.Data, catalogue);
            PrintGemReport(gems, out);
            for (const LevelGems& g : gems)
                problems.insert(problems.end(), g.Problems.begin(), g.Problems.end());
        }
    }
    // Each problem gets its own line in the output, while the error stream gets just the count and
    // the path.
    for (const std::string& p : problems) out << p << "\n";
    if (!problems.empty()) {
        err << "skirmish levels: " << problems.size() << " problem"
            << (problems.size() == 1 ? "" : "s") << " in " << path << "\n";
        return kUsageExitCode;
    }
    out << path << ": " << checked.Levels << " levels, " << checked.Entries
        << " enemy entries, no problems\n";
    return 0;
}

Subcommand AddLevelsCommand(CLI::App& app) {
    struct Options {
        bool Check = false;
        std::string File;
    };
    // CLI11 keeps references to these fields and fills them while parsing, after this function has
    // returned, so they cannot be plain locals. The callback's copy of the pointer keeps them
    // alive, so the returned Subcommand must be kept until parsing is done.
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand("levels", "work with the level data");
    command->add_flag("--check", options->Check,
                      "validate every level against the catalogue and the grid, and the "
                      "character looks and battlefields the levels are played with");
    command->add_option("FILE", options->File, "levels file (default: assets/levels.json)");
    return {command, [options, command] {
                // A file name alone does not start a check: "levels my.json" prints the help and
                // fails, and "levels --check my.json" runs it.
                if (!options->Check) {
                    std::cerr << "skirmish levels: nothing to do; use --check [FILE]\n"
                              << command->help();
                    return kUsageExitCode;
                }
                return RunLevelsCheck(options->File, std::cout, std::cerr);
            }};
}

}  // namespace game
